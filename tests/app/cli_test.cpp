/*
 * Drives the command line as a user would and checks the exit code, standard output and standard
 * error. CliTest hands its own data folder to each Run, so what one command stores is there for
 * the next one in the same test and for no other test. Most commands run inside this process
 * through RunKorvadine; the two that start workers or do not return go through a shell as the real
 * program. Throughout, 0 means the command did its work, even if the match was lost, 1 that it
 * failed on what it found, and 2 that the request itself could not be met.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/cli.h"
#include "engine/device/prefs_store.h"
#include "game/core/game_const.h"
#include "tests/app/cli_run.h"
#include "tests/common/test_runtime.h"

namespace korvadine::test {
namespace {

using ::testing::HasSubstr;

// gtest builds a new fixture for each test, so `data_` starts out fresh while the runs within one
// test share it.
class CliTest : public ::testing::Test {
 protected:
  // The folders go in front because they are options of the program, not of a command. `args` may
  // therefore begin with further such options, like --log, before it names the command.
  CliRun Run(std::vector<std::string> args) {
    std::vector<std::string> full{"--data", data_.path().string()};
    if (!content_.empty()) {
      full.push_back("--content");
      full.push_back(content_);
    }
    full.insert(full.end(), args.begin(), args.end());
    return RunKorvadine(full);
  }
  TempDir data_;
  // While empty, --content is left out and the program finds its content by itself; a test sets it
  // to a folder's path to replace the content for the runs that follow.
  std::string content_;
};

TEST_F(CliTest, UsageErrorsExitWithTwoAndNameWhatWasWrong) {
  struct Case {
    std::vector<std::string> args;
    const char* named;  // what the error must mention
  };
  // Some values are wrong in themselves, others only beside another option: map 4 exists for
  // Normal but not for Team, whose maps end at 3. The command after a bad option is there so that
  // nothing else is amiss.
  for (const Case& c :
       {Case{{}, "a command is required"},
        Case{{"no-such-command"}, "no-such-command"},
        Case{{"--frob", "run"}, "--frob"},
        Case{{"match", "--mode", "Normal", "--frob"}, "--frob"},
        Case{{"leaderboard", "--board", "Null"}, "--board"},
        Case{{"--seed", "x", "run"}, "--seed"},
        Case{{"--seed", "-5", "run"}, "--seed"},
        Case{{"--content", "/no/such/folder", "run"}, "/no/such/folder"},
        Case{{"--device", "lang=Japanese,colour=red", "run"}, "keys: id, lang, os"},
        Case{{"--device", "screen=wide", "run"}, "screen=wide"},
        Case{{"--ads", "fill=0.5,colour=red", "run"}, "fill, latency, viewer, order, show, retry"},
        Case{{"--ads", "viewer=sleep", "run"}, "sleep"},
        Case{{"--ads", "fill", "run"}, "key=value"},
        Case{{"--setting", "ads.colour=red", "run"}, "ads.appKey"},
        Case{{"--setting", "ads.appKey=xyz", "run"}, "eight hexadecimal digits"},
        Case{{"--backend", "ftp://host", "run"}, "starts with http://"},
        Case{{"--backend-settings", "colour=red", "run"}, "<Operation>.failure"},
        Case{{"--backend-settings", "failure", "run"}, "key=value"},
        Case{{"--backend-settings", "ticketLifetime=0", "run"}, "whole seconds from 1"},
        Case{{"--backend-settings", "ticketLifetime=1.5", "backend", "serve", "--port", "1", "--db", "x"},
             "ticketLifetime='1.5'"},
        Case{{"run", "--map", "99"}, "korvadine run: --map must be 1..4 for Normal"},
        Case{{"match", "--mode", "Team", "--map", "4"}, "korvadine match: --map must be 1..3 for Team"},
        Case{{"backend", "seed", "--players", "0"}, "--players"},
        Case{{"backend", "serve", "--db", "x"}, "--port"}}) {
    const auto r = Run(c.args);
    // The first case has no arguments, so args[0] must not be read for it.
    const std::string what = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(r.code, 2) << what;
    // The message must name the culprit or list the accepted keys, not merely refuse.
    EXPECT_THAT(r.err, HasSubstr(c.named)) << what;
  }
  // Asking for the version or for help is no error: both end with 0 and print to standard output.
  const auto v = Run({"--version"});
  EXPECT_EQ(v.code, 0);
  EXPECT_THAT(v.out, HasSubstr("korvadine "));
  const auto help = Run({"match", "--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_THAT(help.out, HasSubstr("Normal 1-4, Team 1-3, Zombie 1-3, Defuse 1-3, Challenge 1"));
}

// The parser puts the option's name in front of the message; the message does not repeat it.
TEST_F(CliTest, AnOptionsErrorNamesTheOptionOnce) {
  struct Case {
    std::vector<std::string> args;
    std::string option;
  };
  for (const Case& c :
       {Case{{"--setting", "ads.colour=red"}, "--setting"}, Case{{"--setting", "ads.appKey"}, "--setting"},
        Case{{"--setting", "ads.appKey=xyz"}, "--setting"}, Case{{"--ads", "fill"}, "--ads"},
        Case{{"--ads", "viewer=sleep"}, "--ads"}, Case{{"--backend-settings", "failure"}, "--backend-settings"},
        Case{{"--backend-settings", "colour=red"}, "--backend-settings"},
        Case{{"--device", "screen=wide"}, "--device"}}) {
    std::vector<std::string> args = c.args;
    // Without a command the missing command would be an error as well.
    args.emplace_back("run");
    const auto r = Run(args);
    const std::string what = c.args[0] + " " + c.args[1];
    EXPECT_EQ(r.code, 2) << what;
    std::size_t times = 0;
    // Each search resumes one character past the last hit. A message that starts with "--ads" and
    // never repeats it counts 1; leaving the option out gives 0 and fails too.
    for (std::size_t at = r.err.find(c.option); at != std::string::npos; at = r.err.find(c.option, at + 1)) ++times;
    EXPECT_EQ(times, 1u) << what << ": " << r.err;
  }
}

// A data folder named by a file, or under one, is refused before any command touches it.
TEST_F(CliTest, EveryCommandRefusesADataFolderThatIsAFile) {
  data_.Write("file", "kept");
  const std::string file = (data_.path() / "file").string();
  const std::vector<std::vector<std::string>> commands{
      {"run"},
      {"match", "--mode", "Normal"},
      {"demo"},
      {"content", "check"},
      {"profile"},
      {"profile", "dump"},
      {"profile", "reset"},
      {"leaderboard"},
      {"notifications"},
      {"backend", "seed", "--players", "1"},
  };
  // These two run as the real program, under a time limit: in this process a balance would start
  // workers of the test binary, and a server would not return.
  const std::vector<std::vector<std::string>> programs{
      {"balance", "--modes", "Normal", "--levels", "1", "--seeds", "1", "--jobs", "1"},
      {"backend", "serve", "--port", "1", "--db", (data_.path() / "server.sqlite").string()},
  };
  for (const std::string& data : {file, file + "/below"}) {
    const std::string named = "--data " + data + ": " + file + " is a file";
    for (const auto& command : commands) {
      // Calls RunKorvadine directly, since Run would put the fixture's own --data in front.
      std::vector<std::string> args{"--data", data};
      args.insert(args.end(), command.begin(), command.end());
      const auto r = RunKorvadine(args);
      const std::string what = data + " " + command[0] + (command.size() > 1 ? " " + command[1] : "");
      EXPECT_EQ(r.code, 2) << what << ": " << r.err;
      EXPECT_THAT(r.err, HasSubstr(named)) << what;
    }
    for (const auto& command : programs) {
      // `timeout` ends with 124 when the minute is up, so a command that got past the check fails
      // the comparison with 2 instead of hanging the test. The single quotes keep each argument
      // whole if a path holds blanks.
      std::string line = std::string("timeout 60 '") + KORVADINE_EXE + "' --data '" + data + "'";
      for (const std::string& a : command) line += " '" + a + "'";
      // RunShell catches standard output only, and the refusal may be printed on standard error.
      line += " 2>&1";
      const auto [code, said] = RunShell(line);
      EXPECT_EQ(code, 2) << line << ": " << said;
      EXPECT_THAT(said, HasSubstr(named)) << line;
    }
  }
  // The file must keep its content: refusing means it was neither replaced nor truncated.
  std::ifstream in(file);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "kept");
}

// --log is the user's own wish: the game switching its log off at boot (and on again only on the
// backend's word) must not hide why the backend could not be reached.
TEST_F(CliTest, LogShowsWhyTheBackendCannotBeReached) {
  // Two ways to the same end: an address where no backend answers, and a login that is set to
  // fail.
  for (const std::vector<std::string>& unreachable : std::vector<std::vector<std::string>>{
           {"--backend", "http://127.0.0.1:1"}, {"--backend-settings", "LoginWithCustomId.failure=1"}}) {
    for (const bool log : {false, true}) {
      std::vector<std::string> args = unreachable;
      if (log) args.emplace_back("--log");
      // The command comes last because --log is an option of the program and stands before it.
      args.emplace_back("profile");
      ::testing::internal::CaptureStderr();
      // The log is written to the process's real standard error, not to the stream behind r.err,
      // so the run has to sit between the start and the end of the capture.
      const auto r = Run(args);
      const std::string console = ::testing::internal::GetCapturedStderr();
      const std::string what = unreachable[1] + (log ? " with --log" : "");
      // Being offline is a state to report, not a failure, so the code stays 0.
      EXPECT_EQ(r.code, 0) << what << ": " << r.err;
      EXPECT_THAT(r.out, HasSubstr("Online: offline")) << what;
      // Checks both directions: the operation is named with --log and must not show up without it.
      EXPECT_EQ(console.find("LoginWithCustomId") != std::string::npos, log) << what << ": " << console;
    }
  }
}

TEST_F(CliTest, ProfileDumpListsSortedValuesAndResetClearsThem) {
  {
    // The scope closes the store before the commands open the same folder.
    engine::PrefsStore store(data_.path());
    // Written as b, a, c, so the dump below can come out in order only by sorting.
    store.SetString("b", "two");
    store.SetInt("a", 1);
    store.SetFloat("c", 0.5f);
  }
  auto r = Run({"profile", "dump"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "a = 1\nb = two\nc = 0.5\n");
  r = Run({"profile", "reset"});
  EXPECT_EQ(r.code, 0);
  // Exactly three also shows that the dump before it stored nothing of its own.
  EXPECT_THAT(r.out, HasSubstr("3 stored values removed"));
  // An empty store dumps as empty text, with no heading or note.
  EXPECT_EQ(Run({"profile", "dump"}).out, "");
}

TEST_F(CliTest, ContentCheckPassesOnTheShippedContentAndListsEveryError) {
  // Runs before content_ is set, so it checks the shipped content.
  const auto ok = Run({"content", "check"});
  EXPECT_EQ(ok.code, 0) << ok.err;
  EXPECT_THAT(ok.out, HasSubstr("content check: OK"));

  TempDir broken;
  // Each file below carries a fault of its own, and one check has to report them all, so it may
  // not stop at the first.
  broken.Write("scenes/Bad.scene.json", R"({"objects": [{"name": "X", "components": [{"type": "NoSuchType"}]}]})");
  broken.Write("resources/A.template.json",
               R"({"name": "A", "components": [{"type": "DemoSpinner", "fields": {"speed": 1}}]})");
  broken.Write("resources/B.template.json", "{ not json");
  // Only this one key is present, so the other settings count as missing; the banner unit is
  // looked for below.
  broken.Write("settings.json", R"({"ads.appKey": "7c4e19a2"})");
  broken.Write("backend/seed.json", R"({"titleData": 5})");
  content_ = broken.path().string();
  const auto bad = Run({"content", "check"});
  // The command was given correctly and the content is at fault, hence 1 and not 2.
  EXPECT_EQ(bad.code, 1);
  EXPECT_THAT(bad.out, HasSubstr(" errors ("));
  EXPECT_THAT(bad.err, HasSubstr("NoSuchType"));
  EXPECT_THAT(bad.err, HasSubstr("speed"));
  EXPECT_THAT(bad.err, HasSubstr("B.template.json"));
  // Assets the catalogue reads are required by path and kind.
  EXPECT_THAT(bad.err, HasSubstr("missing sprite holder \"GraySprite\""));
  EXPECT_THAT(bad.err, HasSubstr("missing text asset \"Tips/Tips\""));
  EXPECT_THAT(bad.err, HasSubstr("settings.json: setting \"ads.unit.AdmobAds_Banner\""));
  EXPECT_THAT(bad.err, HasSubstr("seed.json"));
}

TEST_F(CliTest, RunPlaysANormalMatchAndSummarisesItForAReader) {
  // The empty room: nobody spawns, so the clock runs out.
  const auto r = Run({"run", "--scene", "Scene32"});
  // Losing to the clock is a normal end; the code does not tell who won.
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("Match: Normal mode, map 1, level 1 (scene Scene32)\n"));
  EXPECT_THAT(r.out, HasSubstr("Result: Fail (clock), 0 s left on the clock\n"));
  EXPECT_THAT(r.out, HasSubstr("Score: 0 kills, 0 headshots, 0 bombs defused\n"));
  // It starts from the splash, so the loading window's part is shown too.
  EXPECT_THAT(r.out, ::testing::ContainsRegex("\nLoading: [0-9]+\\.[0-9]{2} s in the loading window, (a|no) banner"));
  // `match` goes straight into the match without the splash, so there is no loading time to
  // report.
  const auto plain = Run({"match", "--mode", "Normal", "--idle", "--scene", "Scene32"});
  EXPECT_EQ(plain.code, 0) << plain.err;
  EXPECT_THAT(plain.out, ::testing::Not(HasSubstr("Loading:")));
}

// Challenge is won by clearing its waves: the summary counts waves and zombies, from the same
// numbers as the JSON one.
TEST_F(CliTest, AChallengeWinIsSummarisedByItsWavesAndZombies) {
  // The fixed seed makes both runs play the same match, which lets the JSON numbers be held
  // against the readable summary.
  const std::vector<std::string> challenge{"match", "--mode", "Challenge", "--seed", "1"};
  std::vector<std::string> json = challenge;
  json.emplace_back("--json");
  const auto j = Run(json);
  ASSERT_EQ(j.code, 0) << j.err;
  const auto s = nlohmann::json::parse(j.out);
  ASSERT_EQ(s["ended_by"], "waves_cleared") << j.out;
  int zombies = 0;
  {
    // The game's tables are read while this runtime lives, on a folder of its own. The block ends
    // it before the second Run starts the game again.
    TempDir folder;
    engine::RuntimeConfig config;
    config.dataFolder = folder.path();
    const engine::Runtime rt(config);
    // zombie_wave is one past the last wave cleared: a value of 11 means waves 1 to 10 were
    // cleared, so the loop stops before it and the summary prints 10.
    for (int wave = 1; wave < s["zombie_wave"].get<int>(); ++wave) {
      for (const auto& [type, count] : GameConst::GetInstance()->GetZombieLevel(wave)) zombies += count;
    }
  }
  // A missing key reads as -1, which can never equal the sum.
  EXPECT_EQ(s.value("zombies_killed", -1), zombies);
  const auto r = Run(challenge);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr(fmt::format("Score: {} waves cleared, {} zombies killed\n",
                                           s["zombie_wave"].get<int>() - 1, zombies)));
}

TEST_F(CliTest, DemoRunsTheCrateScene) {
  // The fixed length is what makes the crate counts below exact.
  const auto r = Run({"demo", "--seconds", "3"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("loaded scene 'Demo'"));
  EXPECT_THAT(r.out, HasSubstr("4 crates spawned, 3 destroyed"));
}

TEST_F(CliTest, IdleMatchRunsOutTheClockAndPrintsOneJsonSummary) {
  // --scene swaps only the room: mode, map and level are still reported as asked for, here map 2
  // in Scene32.
  const auto r =
      Run({"match", "--mode", "Team", "--map", "2", "--level", "1", "--idle", "--json", "--scene", "Scene32"});
  ASSERT_EQ(r.code, 0) << r.err;
  // Parses the whole output, so a stray line before or after the summary fails the test.
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["mode"], "Team");
  EXPECT_EQ(j["map"], 2);
  EXPECT_EQ(j["scene"], "Scene32");
  EXPECT_EQ(j["level"], 1);
  EXPECT_EQ(j["result"], "Fail");
  EXPECT_EQ(j["ended_by"], "clock");
  EXPECT_EQ(j["time_left"], 0);
  EXPECT_EQ(j["kills"], 0);
  EXPECT_GE(j["game_seconds"].get<double>(), 600.0);
  // 600 seconds at 60 frames each make 36000, and the match must have taken more than that.
  EXPECT_GT(j["frames"].get<int>(), 36000);
  // Only their presence is checked; wall_ms differs from run to run.
  for (const char* key : {"headshots", "defused", "wall_ms"}) EXPECT_TRUE(j.contains(key)) << key;

  // Levels go from 1 to 40, so 0 and 41 are the nearest wrong ones. The last case leaves out
  // --mode, which has no default here.
  for (const auto& args : std::vector<std::vector<std::string>>{{"match", "--mode", "Nope"},
                                                                {"match", "--mode", "Normal", "--level", "0"},
                                                                {"match", "--mode", "Normal", "--level", "41"},
                                                                {"match", "--mode", "Team", "--map", "4"},
                                                                {"match", "--level", "3"}}) {
    EXPECT_EQ(Run(args).code, 2) << args.back();
  }
  EXPECT_EQ(Run({"match", "--mode", "Normal", "--scene", "NoSuchScene"}).code, 2);
}

TEST_F(CliTest, IdlePlayerOnEveryMapMeetsRealOpponents) {
  const auto first = Run({"match", "--mode", "Normal", "--map", "1", "--level", "1", "--idle", "--json"});
  ASSERT_EQ(first.code, 0) << first.err;
  const auto j = nlohmann::json::parse(first.out);
  EXPECT_EQ(j["result"], "Fail");
  EXPECT_EQ(j["ended_by"], "player_death") << "shot down by the level's two soldiers, not timed out";
  EXPECT_GT(j["time_left"].get<int>(), 0);
  EXPECT_EQ(j["enemies_spawned"], 2);
  // The last blow may take the health below zero, and the summary reports it as it is.
  EXPECT_LE(j["player_health"].get<int>(), 0);

  // Every mode and map: somebody enters and the match is decided before the clock runs out
  // (the idle player dies, or in Team its teammate wins).
  for (const auto& [mode, maps] : std::vector<std::pair<std::string, int>>{
           {"Normal", 4}, {"Team", 3}, {"Zombie", 3}, {"Defuse", 3}, {"Challenge", 1}}) {
    // The counts are the same map ranges that the help text lists, 14 matches in all.
    for (int map = 1; map <= maps; ++map) {
      const auto r = Run({"match", "--mode", mode, "--map", std::to_string(map), "--idle", "--json"});
      ASSERT_EQ(r.code, 0) << mode << " " << map << ": " << r.err;
      const auto s = nlohmann::json::parse(r.out);
      EXPECT_NE(s["ended_by"], "clock") << mode << " map " << map << ": " << r.out;
      if (mode != "Challenge") {
        EXPECT_GT(s["enemies_spawned"].get<int>(), 0) << mode << " map " << map;
      }
    }
  }
}

// The content folder is mended one step at a time, and each run gets one check further: settings
// missing, settings malformed, no scene for the map, scene unknown.
TEST_F(CliTest, MatchPlaysTheMapTablesSceneUnlessOneIsGiven) {
  TempDir content;
  // The table has a single Normal map, and no scene file named Yard is written.
  content.Write("resources/Map/MapScenes.json", R"({"maps": {"Normal": ["Yard"]}})");
  content_ = content.path().string();
  // The game refuses to start on build settings it cannot use, naming the file and the key.
  const auto unset = Run({"match", "--mode", "Normal"});
  EXPECT_EQ(unset.code, 1);
  EXPECT_THAT(unset.err, HasSubstr("settings.json: cannot read"));
  // Starts from the shipped settings and spoils one key, so that no other setting can be the one
  // complained of.
  auto settings = nlohmann::json::parse(std::ifstream(SourceContentDir() / "settings.json"));
  settings["ads.appKey"] = "xyz";
  content.Write("settings.json", settings.dump());
  const auto malformed = Run({"match", "--mode", "Normal"});
  EXPECT_EQ(malformed.code, 1);
  EXPECT_THAT(malformed.err, HasSubstr("setting \"ads.appKey\" is not eight hexadecimal digits"));
  // The malformed copy is still in place, and copy_file reports an error on an existing target
  // unless told to overwrite it.
  std::filesystem::copy_file(SourceContentDir() / "settings.json", content.path() / "settings.json",
                             std::filesystem::copy_options::overwrite_existing);
  // Map 2 is within Normal's range, so the option passes and it is the table that lacks the entry.
  const auto r = Run({"match", "--mode", "Normal", "--map", "2"});
  EXPECT_EQ(r.code, 2);
  EXPECT_THAT(r.err, HasSubstr("the map table gives Normal map 2 no scene"));
  const auto missing = Run({"match", "--mode", "Normal", "--map", "1"});
  EXPECT_EQ(missing.code, 2);
  EXPECT_THAT(missing.err, HasSubstr("unknown scene 'Yard'"));

  // Back to the shipped content, whose table does have the scenes.
  content_.clear();
  const auto table = Run({"match", "--mode", "Team", "--map", "2", "--json"});
  ASSERT_EQ(table.code, 0) << table.err;
  EXPECT_EQ(nlohmann::json::parse(table.out)["scene"], "Outpost");
  // With no options `run` plays Normal, map 1, level 1. Its scene is the one Team map 2 uses, so
  // maps of different modes may share a scene.
  const auto main = Run({"run"});
  ASSERT_EQ(main.code, 0) << main.err;
  EXPECT_THAT(main.out, HasSubstr("Match: Normal mode, map 1, level 1 (scene Outpost)\n"));
}

TEST_F(CliTest, BackendSeedFillsTheDataFoldersDatabaseAndAddsToIt) {
  // Uses EXPECT because the lambda returns a value, and a failing ASSERT would return without one.
  auto seed = [&](const char* players) {
    const auto r = Run({"backend", "seed", "--players", players});
    EXPECT_EQ(r.code, 0) << r.err;
    return r.out;
  };
  EXPECT_THAT(seed("3"), HasSubstr("3"));
  EXPECT_TRUE(std::filesystem::exists(data_.path() / "backend.sqlite"));
  // The second run finds the database of the first and must accept it rather than refuse or need
  // an empty folder.
  EXPECT_THAT(seed("2"), HasSubstr("2"));
}

TEST_F(CliTest, CorruptPreferencesFailAtStartWithAClearMessage) {
  TempDir d;
  // A SQLite database begins with a fixed header, so a page full of x is not taken for one.
  d.Write("prefs.sqlite3", std::string(4096, 'x'));
  std::vector<const char*> argv{"korvadine", "--data", nullptr, "profile", "dump"};
  const std::string path = d.path().string();
  // argv keeps only the pointer, so `path` has to be a named string that outlives the call.
  argv[2] = path.c_str();
  std::ostringstream out, err;
  EXPECT_EQ(app::RunCli(static_cast<int>(argv.size()), argv.data(), out, err), 1);
  // Naming the file tells the user which one to repair or remove.
  EXPECT_THAT(err.str(), HasSubstr("prefs.sqlite3"));
}

}  // namespace
}  // namespace korvadine::test
