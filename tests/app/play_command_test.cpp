/*
 * Runs the play command as a user would and checks the JSON lines it prints, one per match and,
 * with --days, one per day as well. Progress lives in the data folder, so running again on the
 * same folder continues a session, while a fresh folder with the same seed repeats it. Other tests
 * steer the menu with a script of taps and waits, and the last one calls the script parser
 * directly.
 */
#include "app/play_command.h"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/device/device.h"
#include "game/core/store_links.h"
#include "tests/app/cli_run.h"
#include "tests/common/test_runtime.h"

namespace korvadine::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// The folders belong to the fixture, so one test can run the program several times on the same
// data in a_ and set it against an untouched b_.
class PlayCommandTest : public ::testing::Test {
 protected:
  CliRun Play(const fs::path& data, int matches, const std::string& script = {}) {
    // No ad fills, so the quit question sits in the middle of the screen.
    std::vector<std::string> args{"--data", data.string(), "--seed", "3", "--ads", "fill=0"};
    // The options before this point are global and precede the command name; those from here on
    // belong to play.
    args.insert(args.end(), {"play", "--matches", std::to_string(matches), "--json"});
    if (!script.empty()) {
      // The file name matters: errors about a script quote it, as in "menu.txt:3".
      scripts_.Write("menu.txt", script);
      args.insert(args.end(), {"--script", (scripts_.path() / "menu.txt").string()});
    }
    return RunKorvadine(args);
  }
  // Expects one complete JSON value per output line. Anything else makes parse throw and fails the
  // test; empty output gives an empty vector.
  static std::vector<nlohmann::json> Lines(const CliRun& run) {
    std::vector<nlohmann::json> out;
    std::istringstream in(run.out);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
  }
  TempDir a_, b_, scripts_;
};

TEST_F(PlayCommandTest, ASessionClimbsTheLevelsTheSameSeedPlaysItAgainAndASecondRunResumes) {
  const CliRun first = Play(a_.path(), 3);
  ASSERT_EQ(first.code, 0) << first.err;
  const std::vector<nlohmann::json> lines = Lines(first);
  ASSERT_EQ(lines.size(), 3u) << first.out;
  EXPECT_EQ(lines[0]["level"], 1);
  EXPECT_EQ(lines[0]["result"], "Win") << "the autopilot wins the first level";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i]["mode"], "Normal");
    EXPECT_EQ(lines[i]["map"], 1);
    const bool won = lines[i]["result"] == "Win";
    EXPECT_EQ(lines[i]["left_by"], won ? "Button_Next" : "Button_Replay");
    EXPECT_FALSE(lines[i].contains("rated")) << "a quick session puts the rate prompt off";
    if (i > 0) {
      // Compares with the previous match: a win at level 1 must be followed by level 2, a loss at
      // level 1 by level 1 again.
      const bool wonBefore = lines[i - 1]["result"] == "Win";
      EXPECT_EQ(lines[i]["level"], lines[i - 1]["level"].get<int>() + (wonBefore ? 1 : 0))
          << "Next leads on to the next level, Replay plays the same one again";
      // A gun bought between two matches can lower the balance, so coins are compared only when
      // the owned list is unchanged.
      if (lines[i]["owned"] == lines[i - 1]["owned"]) {
        EXPECT_GT(lines[i]["coins"].get<int>(), lines[i - 1]["coins"].get<int>()) << "a match earns coins";
      }
    }
  }
  // Compares the whole output as text, so a value that differs between runs, such as wall time or
  // the folder's path, would break this if it were printed.
  EXPECT_EQ(Play(b_.path(), 3).out, first.out) << "the same seed on a fresh folder";

  // Goes back to the first folder, whose three matches are already stored, and so must carry on
  // from them instead of starting at level 1.
  const CliRun resumed = Play(a_.path(), 1);
  ASSERT_EQ(resumed.code, 0) << resumed.err;
  const nlohmann::json next = Lines(resumed).at(0);
  EXPECT_EQ(next["level"], lines.back()["level"].get<int>() + (lines.back()["result"] == "Win" ? 1 : 0))
      << "on from the highest level reached";
  if (next["owned"] == lines.back()["owned"]) {
    EXPECT_GT(next["coins"].get<int>(), lines.back()["coins"].get<int>()) << "with the coins it had";
  }
}

TEST_F(PlayCommandTest, CoinsEarnedAreSpentInTheShopAndTheGunBoughtIsTheOneTheNextMatchHandsOut) {
  // Enough matches for the coins of a session that loses some of them to pay for the best gun.
  constexpr int kMatches = 24;
  const CliRun run = Play(a_.path(), kMatches);
  ASSERT_EQ(run.code, 0) << run.err;
  const std::vector<nlohmann::json> lines = Lines(run);
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kMatches)) << run.out;
  int bought = 0;
  // Starts at 1 because purchases show up only as a difference between a line and the one before
  // it.
  for (std::size_t i = 1; i < lines.size(); ++i) {
    // Names owned now but not one line earlier. With A before and A, B now, this holds just B.
    std::vector<std::string> added;
    for (const auto& name : lines[i]["owned"]) {
      const auto& before = lines[i - 1]["owned"];
      if (std::find(before.begin(), before.end(), name) == before.end()) added.push_back(name.get<std::string>());
    }
    if (added.empty()) continue;
    ++bought;
    ASSERT_EQ(added.size(), 1u) << lines[i].dump();
    EXPECT_EQ(lines[i]["weapon"], added[0]) << "the gun bought before the match is handed out first";
    // Between the two readings lie both the purchase and some match earnings, so this holds as
    // long as the gun costs more than was earned in between.
    EXPECT_LT(lines[i]["coins"].get<int>(), lines[i - 1]["coins"].get<int>()) << "it was paid for";
  }
  // Without a purchase the loop would skip its checks and pass, so at least one is required.
  EXPECT_GE(bought, 1) << run.out;
}

TEST_F(PlayCommandTest, EachSimulatedDayCollectsItsGiftAndFreeDrawOnceAcrossTheMonthsEnd) {
  // Eight days from 30 January end on 6 February, with the month changing on the third.
  const CliRun run = RunKorvadine({"--data", a_.path().string(), "--seed", "3", "--device", "now=2027-01-30T09:00:00",
                                   "play", "--days", "8", "--matches", "1", "--json"});
  ASSERT_EQ(run.code, 0) << run.err;
  std::vector<nlohmann::json> days;
  for (const nlohmann::json& line : Lines(run)) {
    // Day lines and match lines share the output; the "day" key tells them apart.
    if (line.contains("day")) days.push_back(line);
  }
  ASSERT_EQ(days.size(), 8u) << run.out;
  for (std::size_t i = 0; i < days.size(); ++i) {
    EXPECT_EQ(days[i]["day"], static_cast<int>(i) + 1);
    // The gifts run in a cycle of seven: index 6 is gift 7, and index 7, the eighth day, is gift 1
    // again.
    EXPECT_EQ(days[i]["sign_in_day"], static_cast<int>(i % 7) + 1) << "one gift a calendar day: " << days[i].dump();
    EXPECT_THAT(days[i]["rewards"].get<std::string>(), HasSubstr("free draw: ")) << days[i].dump();
    EXPECT_THAT(days[i]["rewards"].get<std::string>(), ::testing::Not(HasSubstr("already taken")));
  }
  // Eight day lines plus eight match lines.
  EXPECT_EQ(Lines(run).size(), 16u) << "a match each day";
}

// Living the days, the player rates the game the first time it is asked (five stars, the store
// page opened), and is not asked again.
TEST_F(PlayCommandTest, TheDaysAnswerTheRatePromptOnceWithFiveStarsAndTheStorePage) {
  const CliRun run =
      RunKorvadine({"--data", a_.path().string(), "--seed", "3", "play", "--days", "6", "--matches", "1", "--json"});
  ASSERT_EQ(run.code, 0) << run.err;
  std::vector<nlohmann::json> rated;
  for (const nlohmann::json& line : Lines(run)) {
    if (line.contains("rated")) rated.push_back(line);
  }
  ASSERT_EQ(rated.size(), 1u) << run.out;
  EXPECT_EQ(rated[0]["rated"], 5);
  // The run pins no package through --device, so the link must carry the default packageId.
  EXPECT_EQ(rated[0]["opened"], StoreLinks::Details(engine::DeviceFacts{}.packageId)) << "the game's own store page";
  EXPECT_TRUE(rated[0].contains("match")) << "said in the line of the match it followed";
}

TEST_F(PlayCommandTest, AScriptMakesTheMenuChoicesAndAnUnknownWidgetIsNamedWithItsLine) {
  const std::string grid = "UIMainController/MapChoosePlane/MapLevelChoose/";
  // The order of taps matters, since a widget must be pressable when its turn comes: the map
  // window is opened first, then the mode is chosen, then the map inside that mode. Without a
  // script a session starts in Normal on map 1, so Defuse and 2 can only come from these taps.
  const CliRun run = Play(a_.path(), 1,
                          "# the second defuse map\n"
                          "tap UIMainController/MapChoosePlane/BottomPlane/BottomGrid/Button_Map\n"
                          "wait 0.5\n"
                          "tap " +
                              grid +
                              "ModeBtnLinePlane/NeedDoAnimation/Button_DefuseMode\n"
                              "tap " +
                              grid + "MapLevelContent/MapScrollect/MapGrid_Defuse/ChooseMapBtn_Defuse2\n");
  ASSERT_EQ(run.code, 0) << run.err;
  const nlohmann::json line = Lines(run).at(0);
  EXPECT_EQ(line["mode"], "Defuse");
  EXPECT_EQ(line["map"], 2);

  const CliRun bad = Play(b_.path(), 1, "wait 0.1\n\ntap UIMainController/MapChoosePlane/Button_Nowhere\n");
  EXPECT_EQ(bad.code, 2);
  EXPECT_THAT(bad.err, HasSubstr("menu.txt:3: no widget 'UIMainController/MapChoosePlane/Button_Nowhere' can be "
                                 "pressed now"));
}

TEST_F(PlayCommandTest, LeavingTheGameThroughTheQuitWindowEndsTheSessionCleanly) {
  const std::string lobby = "UIMainController/MapChoosePlane/";
  // Opens the settings, presses the music button once, asks to quit and confirms. Three matches
  // are requested, but the game is left before the first, so the output stays empty and the exit
  // code is still 0.
  const CliRun run =
      Play(a_.path(), 3,
           "tap " + lobby +
               "BottomPlane/BottomGrid/Button_Setting\n"
               "tap " +
               lobby +
               "UIRootFront/SettingPanel/Setting/Image_SettingBg/Row_Music/Button_Music\n"
               "tap " +
               lobby +
               "UIRootFront/SettingPanel/Setting/Image_SettingBg/Button_QuitGame\n"
               "tap UIMainController/UIRootHelp/QuitGamePanel/QuitGame/Image_MiddleContent/Button_LeaveGame\n"
               "wait 0.5\n");
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, "") << "no match was played";
  // Reads the setting back in a separate run, which proves it reached the data folder before the
  // game closed.
  const CliRun dump = RunKorvadine({"--data", a_.path().string(), "profile", "dump"});
  EXPECT_THAT(dump.out, HasSubstr("KorvadineIsMusicOn = 0")) << "what the player set before leaving is kept";
}

TEST(MenuScript, EachBadLineIsRefusedWithItsNumber) {
  struct Case {
    const char* text;
    const char* error;  // empty: parses
  };
  // The first text is the accepted one: it mixes a comment, an empty line, leading spaces and a
  // CRLF ending. The others cover a tap with no path, a path with a space in it, a wait that is
  // not a number or is below 0, and an unknown verb.
  for (const Case& c : {Case{"# only a comment\n\n  wait 2\ntap A/B\r\n", ""},
                        Case{"tap\n", "s.txt:1: 'tap' is not a step (tap PATH or wait SECONDS)"},
                        Case{"wait 1\ntap A B\n", "s.txt:2: 'tap A B' is not a step (tap PATH or wait SECONDS)"},
                        Case{"wait soon\n", "s.txt:1: wait takes seconds from 0 to 3600, got 'soon'"},
                        Case{"wait -1\n", "s.txt:1: wait takes seconds from 0 to 3600, got '-1'"},
                        Case{"press A\n", "s.txt:1: 'press A' is not a step (tap PATH or wait SECONDS)"}}) {
    // Stays empty when parsing succeeds, so the one comparison below covers accepted and refused
    // texts alike.
    std::string error;
    try {
      app::ParseMenuScript("s.txt", c.text);
    } catch (const std::exception& e) {
      error = e.what();
    }
    EXPECT_EQ(error, c.error) << c.text;
  }
  const std::vector<app::ScriptStep> steps = app::ParseMenuScript("s.txt", "# x\nwait 2\ntap A/B\n");
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0].seconds, 2);
  EXPECT_EQ(steps[1].path, "A/B");
  EXPECT_EQ(steps[1].line, 3);
}

}  // namespace
}  // namespace korvadine::test
