#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/balance.h"
#include "tests/common/test_runtime.h"

namespace korvadine::test {
namespace {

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
  EXPECT_NE(err.str().find("2/2"), std::string::npos) << "the progress bar reaches the end";
}

TEST(BalanceTest, NamesTheSeedOfEveryMatchThatCrashedOrHung) {
  // The folders of failed matches are kept for a look: keep them out of the shared temp folder.
  TempDir temp;
  const std::filesystem::path sleeper = temp.path() / "sleeper.sh";
  {
    std::ofstream script(sleeper);
    script << "#!/bin/sh\nexec sleep 60\n";
  }
  std::filesystem::permissions(sleeper, std::filesystem::perms::owner_all);
  const char* before = std::getenv("TMPDIR");
  const std::string saved = before ? before : "";
  setenv("TMPDIR", temp.path().c_str(), 1);
  const struct {
    std::filesystem::path exe;
    const char* why;
  } cases[] = {{"/bin/false", "crashed or did not end"}, {sleeper, "hung: killed after 1 s"}};
  for (const auto& c : cases) {
    app::BalanceOptions options = Options(c.exe);
    options.timeoutSeconds = 1;
    std::ostringstream out, err;
    EXPECT_EQ(app::RunBalance(options, out, err), 1) << c.exe;
    for (const char* match : {"Normal map 1 level 1 seed 1 ", "Normal map 2 level 1 seed 2 "}) {
      EXPECT_NE(err.str().find(std::string(match) + c.why), std::string::npos) << err.str();
    }
    EXPECT_NE(err.str().find(temp.path().string()), std::string::npos) << "says where the folders were kept";
  }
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
  const std::filesystem::path programs[] = {KORVADINE_EXE, ""};
  for (int i = 0; i < 2; ++i) {
    app::BalanceOptions options = Options(programs[i]);
    options.modes = {GameType::Normal, GameType::Challenge};
    std::ostringstream out, err;
    EXPECT_EQ(app::RunBalance(options, out, err), 0) << programs[i] << err.str();
    tables[i] = out.str();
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
  EXPECT_EQ(tables[1], tables[0]);
}

}  // namespace
}  // namespace korvadine::test
