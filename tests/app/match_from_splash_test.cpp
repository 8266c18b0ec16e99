#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/app/cli_run.h"
#include "tests/common/test_runtime.h"

namespace korvadine::test {
namespace {

// A phone on API 28 starting the game: splash, menu, loading window, a level-1 Normal match with
// the autopilot, the results window left by its next button.
nlohmann::json PlayFromSplash(const TempDir& data, std::vector<std::string> extra = {}) {
  std::vector<std::string> args{"--data", data.path().string(), "--device", "os=Android-28"};
  for (const char* a : {"match", "--from-splash", "--mode", "Normal", "--level", "1", "--seed", "3", "--json"}) {
    args.emplace_back(a);
  }
  args.insert(args.end(), extra.begin(), extra.end());
  const CliRun run = RunKorvadine(args);
  EXPECT_EQ(run.code, 0) << run.err;
  return run.code == 0 ? nlohmann::json::parse(run.out) : nlohmann::json::object();
}

int MatchReward(const nlohmann::json& match) {
  const int headshots = match["headshots"];
  return 300 * headshots + 150 * (match["kills"].get<int>() - headshots);
}

TEST(MatchFromSplash, BootsLoadsPlaysAndLeavesTheResultsWithTheCoinsStored) {
  struct Case {
    const char* ads;  // the simulated network
    bool banner;      // a banner kept the loading window up for at least 5 s
    int presses;      // video bonuses the autopilot pressed
    int granted;      // of those, the bonuses the window paid out
    int rewardTimes;  // coins credited, in match rewards
  };
  for (const Case& c : {
           Case{"fill=1", true, 2, 2, 2},
           Case{"fill=1,viewer=close", true, 2, 0, 1},  // each video closed early: no bonus
           Case{"fill=0", false, 0, 0, 1},              // nothing fills: no banner, no offer
       }) {
    TempDir data;
    const nlohmann::json m = PlayFromSplash(data, {"--ads", c.ads});
    ASSERT_FALSE(m.empty()) << c.ads;
    EXPECT_EQ(m["result"], "Win") << c.ads;
    EXPECT_EQ(m["loading_banner"], c.banner) << c.ads;
    if (c.banner) {
      EXPECT_GE(m["loading_seconds"].get<double>(), 5.0) << c.ads;
    } else {
      EXPECT_LT(m["loading_seconds"].get<double>(), 1.0) << c.ads;
    }
    EXPECT_TRUE(m["results_shown"].get<bool>()) << c.ads;
    EXPECT_EQ(m.value("bonus_presses", -1), c.presses) << c.ads;
    EXPECT_EQ(m["bonuses_taken"], c.granted) << c.ads;
    EXPECT_EQ(m["reward"], c.rewardTimes * MatchReward(m)) << c.ads;
    EXPECT_EQ(m["new_level"], 2) << c.ads;
    EXPECT_EQ(m["left_by"], "Button_Next") << c.ads;

    // What was credited is in the archive.
    const CliRun dump = RunKorvadine({"--data", data.path().string(), "profile", "dump"});
    EXPECT_THAT(dump.out, ::testing::HasSubstr("KorvadinePlayerMoney = " + std::to_string(m["reward"].get<int>())))
        << c.ads;
  }
}

TEST(MatchFromSplash, EachStartReplacesTheRemindersTheLastOneScheduled) {
  TempDir data;
  PlayFromSplash(data);
  auto pending = [&] {
    const CliRun run = RunKorvadine({"--data", data.path().string(), "notifications", "--json"});
    EXPECT_EQ(run.code, 0) << run.err;
    return nlohmann::json::parse(run.out)["pending"];
  };
  const nlohmann::json first = pending();
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[0]["title"], " Daily Reward！ ");
  EXPECT_EQ(first[1]["title"], " Free Luck Draw！ ");
  EXPECT_EQ(first[2]["title"], " Korvadine ");
  PlayFromSplash(data);
  const nlohmann::json second = pending();
  ASSERT_EQ(second.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(second[i]["title"], first[i]["title"]);
    EXPECT_NE(second[i]["id"], first[i]["id"]) << "the first start's reminders were cancelled";
  }
}

// The commands that only read start the game to log in, and that start re-arms the reminders:
// the schedule the last real start left must come through unchanged.
TEST(MatchFromSplash, CommandsThatOnlyReadLeaveTheRemindersAsTheyWere) {
  TempDir data;
  PlayFromSplash(data);
  const std::filesystem::path file = data.path() / "notifications.json";
  auto bytes = [&] {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const std::string before = bytes();
  const CliRun listed = RunKorvadine({"--data", data.path().string(), "notifications", "--json"});
  ASSERT_EQ(listed.code, 0) << listed.err;
  ASSERT_EQ(nlohmann::json::parse(listed.out)["pending"].size(), 3u);
  for (const std::vector<std::string>& command : std::vector<std::vector<std::string>>{
           {"profile"}, {"profile", "--json"}, {"leaderboard"}, {"leaderboard", "--board", "Kill", "--json"}}) {
    std::vector<std::string> args{"--data", data.path().string()};
    args.insert(args.end(), command.begin(), command.end());
    const CliRun run = RunKorvadine(args);
    EXPECT_EQ(run.code, 0) << command[0] << ": " << run.err;
    EXPECT_EQ(bytes(), before) << "after " << ::testing::PrintToString(command);
  }
}

}  // namespace
}  // namespace korvadine::test
