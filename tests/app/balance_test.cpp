/*
 * Runs the balance sweep in this process through app::RunBalance and checks its exit code, the
 * table on one stream and the progress, failure and verdict notes on the other. Options()
 * describes one small sweep and a test changes just the fields it is about. The main switch is the
 * program that plays the matches: the real executable, a small script with a known outcome, or an
 * empty path, which forks the matches instead. Tests that look at the match folders point TMPDIR
 * at a folder of their own first. Sweeps are compared with each other by relying on equal seeds
 * giving equal matches.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/balance.h"
#include "tests/common/test_runtime.h"

namespace korvadine::test {
namespace {

// One mode at one level with two seeds makes a single row of two matches, and two jobs let both
// run at once. `json` puts a table on `out` that the tests can parse whole.
app::BalanceOptions Options(const std::filesystem::path& exe) {
  app::BalanceOptions o;
  o.modes = {GameType::Normal};
  o.levels = {1};
  o.seeds = 2;
  o.jobs = 2;
  o.json = true;
  o.exe = exe;
  o.content = KORVADINE_SOURCE_CONTENT_DIR;
  return o;
}

TEST(BalanceTest, TabulatesRealMatchesPerModeAndLevel) {
  std::ostringstream out, err;
  ASSERT_EQ(app::RunBalance(Options(KORVADINE_EXE), out, err), 0) << err.str();
  const nlohmann::json table = nlohmann::json::parse(out.str(), nullptr, false);
  ASSERT_TRUE(table.is_array()) << out.str();
  // A row is one mode at one level; the two seeds are folded into it, not listed apart.
  ASSERT_EQ(table.size(), 1u);
  const nlohmann::json& row = table[0];
  EXPECT_EQ(row["mode"], "Normal");
  EXPECT_EQ(row["level"], 1);
  EXPECT_EQ(row["matches"], 2);
  // Level 1 brings two soldiers: whatever the result, every match ended with a real count.
  EXPECT_GE(row["win_rate"].get<double>(), 0.0);
  EXPECT_LE(row["win_rate"].get<double>(), 1.0);
  EXPECT_GT(row["mean_seconds"].get<double>(), 0.0);
  EXPECT_LE(row["mean_kills"].get<double>(), 2.0);
  // Progress goes to `err`, so `out` holds nothing but the table and stays parseable.
  EXPECT_NE(err.str().find("2/2"), std::string::npos) << "the progress bar reaches the end";
}

// /bin/false ends at once without a summary, and the sleeper outlives the time limit, so each case
// brings about one kind of failure in both of its matches.
TEST(BalanceTest, NamesTheSeedOfEveryMatchThatCrashedOrHung) {
  // The folders of failed matches are kept for a look: keep them out of the shared temp folder.
  TempDir temp;
  const std::filesystem::path sleeper = temp.path() / "sleeper.sh";
  {
    // The inner scope flushes and closes the script before the sweep runs it. `exec` turns the
    // shell into the sleep itself, so killing that one process leaves no sleep running behind it.
    std::ofstream script(sleeper);
    script << "#!/bin/sh\nexec sleep 60\n";
  }
  // A file made by ofstream has no execute permission, and the sweep starts this one as a program.
  std::filesystem::permissions(sleeper, std::filesystem::perms::owner_all);
  const char* before = std::getenv("TMPDIR");
  // Copied now because setenv may invalidate the pointer getenv gave; later `before` only tells
  // whether the variable was set at all.
  const std::string saved = before ? before : "";
  setenv("TMPDIR", temp.path().c_str(), 1);
  const struct {
    std::filesystem::path exe;
    const char* why;
  } cases[] = {{"/bin/false", "crashed or did not end"}, {sleeper, "hung: killed after 1 s"}};
  for (const auto& c : cases) {
    app::BalanceOptions options = Options(c.exe);
    // One second is plenty for /bin/false and far short of the sleeper's sixty, so neither case
    // can end the other way.
    options.timeoutSeconds = 1;
    std::ostringstream out, err;
    // Failed matches give 1; a sweep that cannot be run as asked gives 2, as with map 99 further
    // down.
    EXPECT_EQ(app::RunBalance(options, out, err), 1) << c.exe;
    // With no maps chosen the seeds walk through them, seed 1 on map 1 and seed 2 on map 2. The
    // trailing blank joins the reason on: "Normal map 1 level 1 seed 1 crashed or did not end".
    for (const char* match : {"Normal map 1 level 1 seed 1 ", "Normal map 2 level 1 seed 2 "}) {
      EXPECT_NE(err.str().find(std::string(match) + c.why), std::string::npos) << err.str();
    }
    EXPECT_NE(err.str().find(temp.path().string()), std::string::npos) << "says where the folders were kept";
    // The cell keeps its row, its failures counted in it and no rate made up for it.
    const nlohmann::json table = nlohmann::json::parse(out.str(), nullptr, false);
    ASSERT_TRUE(table.is_array() && table.size() == 1u) << out.str();
    const nlohmann::json& row = table[0];
    EXPECT_EQ(row["level"], 1);
    EXPECT_EQ(row["map"], "1,2");
    EXPECT_EQ(row["matches"], 2);
    EXPECT_EQ(row["crashed"].get<int>() + row["timed_out"].get<int>(), 2);
    // The sum above is 2, so 2 in the expected column also proves 0 in the other one.
    EXPECT_EQ(row[c.exe == sleeper ? "timed_out" : "crashed"], 2) << row;
    EXPECT_TRUE(row["win_rate"].is_null()) << row;
  }
  // A variable that was not set is removed again, since an empty TMPDIR is not the same as none.
  if (before) {
    setenv("TMPDIR", saved.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
}

// Forked from content loaded once, on scratch folders, the matches play exactly as programs of
// their own do, and a sweep that went well leaves no folder behind.
TEST(BalanceTest, ForkedMatchesTabulateAsTheirOwnProcessesDo) {
  TempDir temp;
  const char* before = std::getenv("TMPDIR");
  const std::string saved = before ? before : "";
  setenv("TMPDIR", temp.path().c_str(), 1);
  std::string tables[2];
  // The first sweep starts the executable for each match, the second forks.
  const std::filesystem::path programs[] = {KORVADINE_EXE, ""};
  for (int i = 0; i < 2; ++i) {
    app::BalanceOptions options = Options(programs[i]);
    options.modes = {GameType::Normal, GameType::Challenge};
    std::ostringstream out, err;
    EXPECT_EQ(app::RunBalance(options, out, err), 0) << programs[i] << err.str();
    tables[i] = out.str();
    // Checked after each sweep, so the second one also starts from an empty folder.
    EXPECT_TRUE(std::filesystem::is_empty(temp.path())) << programs[i];
  }
  if (before) {
    setenv("TMPDIR", saved.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
  const nlohmann::json table = nlohmann::json::parse(tables[1], nullptr, false);
  ASSERT_TRUE(table.is_array()) << tables[1];
  EXPECT_EQ(table.size(), 2u);
  // Compared as text, so the table may hold nothing that varies between runs, such as wall time or
  // the order in which parallel matches ended.
  EXPECT_EQ(tables[1], tables[0]);
}

// getline yields no field after a final comma: "a,b," would give two, so the empty third is added
// by hand. Quoted fields are not handled; the map list fits because CSV writes it as "1 2" where
// JSON has "1,2".
std::vector<std::string> SplitCsv(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
  if (!line.empty() && line.back() == ',') fields.emplace_back();
  return fields;
}

// The CSV carries what the JSON does, and the win band's verdict follows the rates in them.
TEST(BalanceTest, CsvAndWinBandAgreeWithTheJsonTable) {
  std::ostringstream jsonOut, jsonErr;
  ASSERT_EQ(app::RunBalance(Options(""), jsonOut, jsonErr), 0) << jsonErr.str();
  const nlohmann::json table = nlohmann::json::parse(jsonOut.str(), nullptr, false);
  ASSERT_TRUE(table.is_array() && table.size() == 1u) << jsonOut.str();
  const nlohmann::json& row = table[0];
  // The JSON rate is a fraction and the band is in percent: one win in two matches is 0.5, here
  // 50.
  const double win = 100 * row["win_rate"].get<double>();

  app::BalanceOptions csv = Options("");
  csv.json = false;
  csv.csv = true;
  // A band of no width passes only if both ends are inclusive and the second sweep repeats the
  // first one's rate exactly.
  csv.expectWin = std::make_pair(win, win);
  std::ostringstream out, err;
  ASSERT_EQ(app::RunBalance(csv, out, err), 0) << err.str();
  std::istringstream lines(out.str());
  std::string header, line, extra;
  ASSERT_TRUE(std::getline(lines, header) && std::getline(lines, line)) << out.str();
  EXPECT_FALSE(std::getline(lines, extra)) << "one row: " << out.str();
  const std::vector<std::string> names = SplitCsv(header), fields = SplitCsv(line);
  // Must stop here on a mismatch, because the loop below indexes `fields` by the header's length.
  ASSERT_EQ(fields.size(), names.size()) << line;
  std::map<std::string, std::string> got;
  // Keyed by column name, so the order of the columns is not pinned.
  for (std::size_t i = 0; i < names.size(); ++i) got[names[i]] = fields[i];
  EXPECT_EQ(got["mode"], "Normal");
  EXPECT_EQ(got["map"], "1 2");
  EXPECT_EQ(got["level"], "1");
  EXPECT_EQ(got["matches"], "2");
  EXPECT_EQ(got["crashed"], "0");
  EXPECT_EQ(got["timed_out"], "0");
  EXPECT_EQ(got["player_deaths"], std::to_string(row["player_deaths"].get<int>()));
  EXPECT_EQ(got["mean_waves_cleared"], "") << "Normal has no waves";
  const struct {
    const char* csv;
    const char* json;
    double scale;
  } numbers[] = {{"win_percent", "win_rate", 100},
                 {"mean_seconds", "mean_seconds", 1},
                 {"mean_kills", "mean_kills", 1},
                 {"mean_health_left", "mean_health_left", 1}};
  for (const auto& n : numbers) {
    // CSV numbers are rounded text, hence the tolerance; `scale` turns a rate of 0.5 into the 50
    // of win_percent.
    EXPECT_NEAR(std::stod(got[n.csv]), n.scale * row[n.json].get<double>(), 0.001) << n.csv;
  }
  EXPECT_NE(err.str().find("every row within"), std::string::npos) << err.str();

  // A band that leaves the measured rate out names the row and fails the sweep.
  app::BalanceOptions strict = Options("");
  // The band is put on the roomier side of the rate so it stays within 0 to 100: a rate of 50 gets
  // 0-49, 100 gets 0-99 and 0 gets 1-100.
  strict.expectWin = win >= 50 ? std::make_pair(0.0, win - 1) : std::make_pair(win + 1, 100.0);
  std::ostringstream strictOut, strictErr;
  EXPECT_EQ(app::RunBalance(strict, strictOut, strictErr), 1);
  EXPECT_NE(strictErr.str().find(fmt::format("win: Normal level 1 ({:.0f}%)", win)), std::string::npos)
      << strictErr.str();
  EXPECT_EQ(strictOut.str(), jsonOut.str()) << "the verdict stays out of the table";
}

// Maps asked for as 2, 1 come back in ascending order. Each chosen map plays all the seeds, so one
// seed means one match per row.
TEST(BalanceTest, MapsGiveEachMapItsOwnRow) {
  app::BalanceOptions options = Options("");
  options.maps = {2, 1};
  options.seeds = 1;
  std::ostringstream out, err;
  ASSERT_EQ(app::RunBalance(options, out, err), 0) << err.str();
  const nlohmann::json table = nlohmann::json::parse(out.str(), nullptr, false);
  ASSERT_TRUE(table.is_array() && table.size() == 2u) << out.str();
  EXPECT_EQ(table[0]["map"], "1");
  EXPECT_EQ(table[1]["map"], "2");
  for (const auto& row : table) EXPECT_EQ(row["matches"], 1) << row;

  // One unknown map refuses the sweep although the other is valid.
  options.maps = {1, 99};
  std::ostringstream badOut, badErr;
  EXPECT_EQ(app::RunBalance(options, badOut, badErr), 2);
  EXPECT_NE(badErr.str().find("not 99"), std::string::npos) << badErr.str();
}

// The shipped content's curve, pinned loosely: a level-1 match is nearly always won at either
// skill, a novice mostly loses at level 40 and an expert still wins some there, so content that
// flattens the curve (or makes the top out of reach) fails here. Six seeds are few, so the bounds
// are wide of the curve's measured values.
TEST(BalanceTest, ShippedContentGetsHarderFromLevelOneToForty) {
  std::map<std::string, nlohmann::json> tables;
  for (const char* skill : {"novice", "expert"}) {
    app::BalanceOptions options = Options(KORVADINE_EXE);
    options.modes = {GameType::Normal, GameType::Team, GameType::Zombie, GameType::Defuse, GameType::Challenge};
    options.levels = {1, 40};
    // Five modes, two levels and six seeds make 60 matches for each skill.
    options.seeds = 6;
    options.jobs = 4;
    options.skill = skill;
    std::ostringstream out, err;
    ASSERT_EQ(app::RunBalance(options, out, err), 0) << err.str();
    tables[skill] = nlohmann::json::parse(out.str(), nullptr, false);
    ASSERT_TRUE(tables[skill].is_array()) << out.str();
  }
  // Gives -1 when the row is absent or its value is null; that is below any real rate, so the
  // lower bounds fail on it.
  const auto value = [&](const char* skill, const char* mode, int level, const char* key) {
    for (const auto& row : tables[skill]) {
      if (row["mode"] == mode && row["level"] == level && row[key].is_number()) return row[key].get<double>();
    }
    return -1.0;
  };
  for (const char* mode : {"Normal", "Team", "Zombie", "Defuse"}) {
    SCOPED_TRACE(mode);
    // With six matches 0.8 asks for five wins, since 4/6 is 0.67. At level 40 the novice may win
    // three at most, and the expert needs one, 1/6 being 0.17.
    EXPECT_GE(value("novice", mode, 1, "win_rate"), 0.8);
    EXPECT_GE(value("expert", mode, 1, "win_rate"), 0.8);
    EXPECT_LE(value("novice", mode, 40, "win_rate"), 0.5) << "level 40 is within a novice's reach";
    EXPECT_GE(value("expert", mode, 40, "win_rate"), 0.15) << "level 40 is out of an expert's reach";
    EXPECT_LT(value("expert", mode, 40, "win_rate"), 1.0) << "level 40 never beats an expert";
  }
  // The waves do not change with the level: the expert clears them, the novice falls more often.
  EXPECT_GE(value("expert", "Challenge", 1, "mean_waves_cleared"), 9.0);
  EXPECT_LT(value("novice", "Challenge", 1, "win_rate"), value("expert", "Challenge", 1, "win_rate"));
}

// A player killed by a blow larger than its health has none left, not less than none.
TEST(BalanceTest, HealthLeftNeverGoesBelowZero) {
  TempDir temp;
  const std::filesystem::path program = temp.path() / "killed.sh";
  {
    std::ofstream script(program);
    // The script ignores its arguments and prints a complete summary, so both matches count as
    // played and lost, not as crashed.
    script << "#!/bin/sh\necho '{\"result\": \"Fail\", \"ended_by\": \"player_death\", \"kills\": 1, "
              "\"headshots\": 0, \"game_seconds\": 10, \"player_health\": -20}'\n";
  }
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  std::ostringstream out, err;
  // A lost match is a result, so the sweep still ends with 0.
  ASSERT_EQ(app::RunBalance(Options(program), out, err), 0) << err.str();
  const nlohmann::json table = nlohmann::json::parse(out.str(), nullptr, false);
  ASSERT_TRUE(table.is_array() && table.size() == 1u) << out.str();
  EXPECT_EQ(table[0]["player_deaths"], 2);
  // Without the floor at zero the mean of the two would be -20.
  EXPECT_EQ(table[0]["mean_health_left"], 0.0);
}

// Both ends are inclusive and may be equal. A reversed pair, a missing half, an end above 100 or
// trailing text gives no band at all rather than a corrected one.
TEST(BalanceTest, ParsesAWinBand) {
  const struct {
    const char* text;
    std::optional<std::pair<double, double>> band;
  } cases[] = {{"40-80", std::make_pair(40.0, 80.0)},
               {"0-100", std::make_pair(0.0, 100.0)},
               {"90-90", std::make_pair(90.0, 90.0)},
               {"80-40", std::nullopt},
               {"40", std::nullopt},
               {"40-180", std::nullopt},
               {"40-80x", std::nullopt},
               {"-", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(app::ParseWinBand(c.text), c.band) << c.text;
}

}  // namespace
}  // namespace korvadine::test
