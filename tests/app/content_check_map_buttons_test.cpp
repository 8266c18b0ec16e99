// The content check's map-button rule: the lobby's buttons against the map table.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/cli.h"
#include "app/content_check.h"
#include "tests/common/test_runtime.h"

namespace korvadine::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A lobby whose grids hold one button per map of a small table; scenes are empty.
struct Lobby {
  struct Button {
    std::string name;
    // Counts from 1 within the list of the button's mode: Normal map 2 is "Dock", the second entry
    // of that list.
    int map;
    std::string scene;
    std::string mode;  // the button's own mode; empty for its grid's
  };
  // The map is ordered by name, so the grids are written as MapGrid, MapGrid_Team, MapGrid_Zombie.
  std::map<std::string, std::vector<Button>> grids;  // grid name -> buttons
  std::map<std::string, std::vector<std::string>> maps{
      {"Normal", {"Yard", "Dock"}}, {"Team", {"Dock"}}, {"Challenge", {"Arena"}}};
  // The scene files to write. They are kept apart from the table so that a case can drop a file
  // the table still names.
  std::vector<std::string> scenes{"Yard", "Dock", "Arena"};

  // Starts out with no fault, so that a case needs to change just one thing. MapGrid_Zombie's
  // button carries the mode Challenge itself, because its grid alone would make it a Zombie button
  // and the table has no such mode.
  Lobby() {
    grids["MapGrid"] = {{"ChooseMapBtn_Normal1", 1, "Yard", ""}, {"ChooseMapBtn_Normal2", 2, "Dock", ""}};
    grids["MapGrid_Team"] = {{"ChooseMapBtn_Team1", 1, "Dock", ""}};
    grids["MapGrid_Zombie"] = {{"ChooseMapBtn_Challenge1", 1, "Arena", "Challenge"}};
  }
  void Write(const TempDir& content) const {
    // Starting from array() keeps the JSON type fixed: without an element it is written as [] and
    // not as null.
    nlohmann::json children = nlohmann::json::array();
    for (const auto& [grid, buttons] : grids) {
      nlohmann::json kids = nlohmann::json::array();
      for (const Button& b : buttons) {
        nlohmann::json fields{{"mapIndex", b.map}, {"targetSceneName", b.scene}};
        // The field is left out, not written empty, when the button relies on its grid's mode.
        if (!b.mode.empty()) fields["gameType"] = b.mode;
        // The braces decide the JSON type here. A list made up of pairs that begin with a string
        // becomes an object, and the extra pair of braces around it makes "components" an array of
        // one object.
        kids.push_back({{"name", b.name}, {"components", {{{"type", "MapChooseBtn"}, {"fields", fields}}}}});
      }
      children.push_back({{"name", grid}, {"children", kids}});
    }
    // The nesting gives the paths the expected errors start with: MapChoosePlane/MapLevelChoose/,
    // then the grid, then the button.
    nlohmann::json lobby{{"name", "MapChoosePlane"},
                         {"children", {{{"name", "MapLevelChoose"}, {"children", children}}}}};
    content.Write("resources/UIInterface/MapChoosePlane.template.json", lobby.dump());
    content.Write("resources/Map/MapScenes.json", nlohmann::json{{"maps", maps}}.dump());
    // A scene without objects is enough, as the cases need no more than the scene being there or
    // missing.
    for (const std::string& s : scenes) content.Write("scenes/" + s + ".scene.json", R"({"objects": []})");
  }
};

class MapButtonsCheckTest : public RuntimeTest {
 protected:
  void SetUp() override {
    app::RegisterAllTypes();
    RuntimeTest::SetUp();
  }
  // Checks one lobby in an otherwise empty content folder. The runtime is stopped before its files
  // are deleted and started again only after the new ones are written, so the resources checked
  // are those of this lobby and not of the case before.
  std::vector<std::string> Check(const Lobby& lobby) {
    Stop();
    fs::remove_all(content_.path());
    lobby.Write(content_);
    Start();
    return app::CheckMapButtons(rt().resources());
  }
};

TEST_F(MapButtonsCheckTest, EachFaultNamesTheButtonByTemplatePath) {
  const std::string file = "UIInterface/MapChoosePlane.template.json: MapChoosePlane/MapLevelChoose/";
  struct Case {
    std::string name;
    // Applied to a fresh, valid Lobby before anything is written to disk.
    std::function<void(Lobby&)> fault;
    std::vector<std::string> errors;  // each the end of one message
  };
  // A wrong map number shows up twice: with button 2 set to map 3, Normal has no map 3, and its
  // map 2 is left without a button. Clearing the Challenge button's mode works the same way, since
  // it then counts as Zombie map 1 and Challenge map 1 goes uncovered. The button's own error
  // comes first, the uncovered map second.
  const std::vector<Case> cases = {
      {"nothing wrong", [](Lobby&) {}, {}},
      {"a scene that disagrees with the table",
       [](Lobby& l) { l.grids["MapGrid"][1].scene = "Yard"; },
       {file + "MapGrid/ChooseMapBtn_Normal2: plays scene 'Yard', but Map/MapScenes gives Normal map 2 the scene "
               "'Dock'"}},
      {"a map number the table lacks, so its map goes without a button",
       [](Lobby& l) { l.grids["MapGrid"][1].map = 3; },
       {file + "MapGrid/ChooseMapBtn_Normal2: Normal has no map 3 in Map/MapScenes",
        "UIInterface/MapChoosePlane.template.json: no map button for Normal map 2 ('Dock')"}},
      {"a name that is not the map's key",
       [](Lobby& l) { l.grids["MapGrid_Team"][0].name = "ChooseMapBtn1"; },
       {file + "MapGrid_Team/ChooseMapBtn1: the button of Team map 1 must be named 'ChooseMapBtn_Team1' (its name "
               "keys the stored level)"}},
      {"a scene that is missing although the table names it",
       [](Lobby& l) { l.scenes.pop_back(); },
       {file + "MapGrid_Zombie/ChooseMapBtn_Challenge1: no scene 'Arena'"}},
      {"the Challenge button without its own mode",
       [](Lobby& l) { l.grids["MapGrid_Zombie"][0].mode.clear(); },
       {file + "MapGrid_Zombie/ChooseMapBtn_Challenge1: Zombie has no map 1 in Map/MapScenes",
        "UIInterface/MapChoosePlane.template.json: no map button for Challenge map 1 ('Arena')"}},
  };
  for (const Case& c : cases) {
    // Built anew for each case so that faults do not add up.
    Lobby lobby;
    c.fault(lobby);
    const std::vector<std::string> errors = Check(lobby);
    // Guards the indexing of c.errors below, and for the case without a fault it is the whole
    // test: both sizes must be 0.
    ASSERT_EQ(errors.size(), c.errors.size()) << c.name << ": " << fmt::format("{}", fmt::join(errors, "\n"));
    for (std::size_t i = 0; i < errors.size(); ++i) {
      // Compares the end because the start of a message is not part of the expected text. Unlike a
      // substring match, this also fails when something follows the expected words.
      EXPECT_TRUE(errors[i].ends_with(c.errors[i]))
          << c.name << ":\n  " << errors[i] << "\nwanted the end\n  " << c.errors[i];
    }
  }
}

}  // namespace
}  // namespace korvadine::test
