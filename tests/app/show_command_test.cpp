/*
 * Runs the show command through RunKorvadine and checks its exit code, output and error text. Show
 * builds the argument list on one temporary data folder, so repeated calls within a test share
 * that folder. The text test looks for sample lines per window; the JSON test parses the output
 * and also checks the answer to an unknown window name.
 */
#include "app/show_command.h"

#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/app/cli_run.h"
#include "tests/common/test_runtime.h"

namespace korvadine::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class ShowCommandTest : public ::testing::Test {
 protected:
  CliRun Show(const std::string& window, bool json = false) {
    std::vector<std::string> args{"--data", data_.path().string(), "--ads", "fill=0", "show", window};
    if (json) args.push_back("--json");
    return RunKorvadine(args);
  }
  TempDir data_;
};

TEST_F(ShowCommandTest, EachMenuWindowPrintsWhatIsOnItAndWhatCanBePressed) {
  struct Case {
    const char* window;
    std::vector<std::string> lines;  // each must appear
  };
  const std::vector<Case> cases = {
      {"lobby",
       {"Lobby\n", "MapChoosePlane/Button_Play  button \"PLAY\"\n", "Text_MedicalKitNum  \"",
        "Button_Lobby  button \"LOBBY\""}},
      {"LevelSelect",
       {"Toggle_Map1  toggle on \"1-1\"\n", "Toggle_Map2  toggle off \"1-2\"  (cannot be pressed)\n",
        "MapGrid/ChooseMapBtn_Normal1  button \"Outpost  1\"\n",
        "Button_NormalMode  button \"NORMAL\" [Map/ModeState/Selected]"}},
      {"setting",
       {"Setting/Image_SettingBg/Row_Sensivity/SensivitySlider  slider 0.20\n", "Text_Version  \"1.0.0\"\n",
        "Button_QuitGame  button \"LEAVE GAME\"\n", "Button_Music  button [Map/ModeState/Selected]\n"}},
      {"QuitGame", {"QuitGame/Image_MiddleContent/Button_LeaveGame  button \"LEAVE\"\n"}},
      {"tips", {"Tips/Text_Content  \"You Got 1000Coins\"\n"}},
  };
  for (const Case& c : cases) {
    const CliRun run = Show(c.window);
    EXPECT_EQ(run.code, 0) << c.window << ": " << run.err;
    // A substring match: neither the order of the lines nor extra output is checked.
    for (const std::string& line : c.lines) EXPECT_THAT(run.out, HasSubstr(line)) << c.window;
  }
  // Behind the settings window the lobby is neither shown nor pressable.
  EXPECT_THAT(Show("setting").out, Not(HasSubstr("Button_Play")));
}

TEST_F(ShowCommandTest, JsonGivesOneObjectAndAnUnknownWindowIsAUsageError) {
  const CliRun run = Show("setting", true);
  ASSERT_EQ(run.code, 0) << run.err;
  const nlohmann::json shown = nlohmann::json::parse(run.out);
  EXPECT_EQ(shown["window"], "Setting");
  // Stays false when no slider is listed, so a missing slider fails the test as a wrong value
  // does.
  bool slider = false;
  for (const auto& item : shown["items"]) {
    // JSON numbers compare as doubles, so the output must carry the float 0.2f widened (about
    // 0.200000003), not the double 0.2.
    if (item["kind"] == "slider") slider = item["value"] == 0.2f && item["tappable"] == true;
  }
  EXPECT_TRUE(slider);

  // A usage error is told apart by exit code 2, and its message goes to err, not out.
  const CliRun unknown = Show("Nowhere");
  EXPECT_EQ(unknown.code, 2);
  EXPECT_THAT(unknown.err, HasSubstr("no window 'Nowhere'; one of Lobby, LevelSelect"));
}

}  // namespace
}  // namespace korvadine::test
