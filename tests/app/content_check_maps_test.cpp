// The content check's map rule: the table against the game's map counts, and every scene it names
// against the markers the map's mode needs.
#include <fstream>
#include <functional>
#include <iterator>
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
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// A small content folder: scenes are bare markers, the table gives every mode its map count.
struct Fixture {
  // A key becomes the file scenes/<key>.scene.json. Each string must be a complete JSON object,
  // since Without parses it and Write joins the strings unchanged.
  std::map<std::string, std::vector<std::string>> scenes;  // name -> root objects as JSON
  // The index is one less than the map number: maps["Defuse"][1] is Defuse map 2 in the error
  // text.
  std::map<std::string, std::vector<std::string>> maps;    // mode -> scenes, map 1 first

  // The untouched fixture must pass the check, as the first case proves. Otherwise its own errors
  // would mix with the one error each fault is expected to cause.
  Fixture() {
    // Yard serves Normal, Team, Zombie and Defuse, so it holds the markers of them all. Of its two
    // entry points Spawn_A has no 2 in its name and Spawn_B2 has one, which the case about levels
    // 1-4 depends on.
    scenes["Yard"] = {R"({"name": "Spawn_A", "tag": "Spawn"})", R"({"name": "Spawn_B2", "tag": "Spawn"})",
                      R"({"name": "PlayerPosition_A", "tag": "PlayerPosition"})",
                      R"({"name": "TeamerSpawn_A", "tag": "TeamerSpawn"})",
                      R"({"name": "C4DefusePoint_A", "tag": "C4DefusePoint"})"};
    // Scene1 is one scene with 20 numbered arenas, each needing its own pair of markers: arena 7
    // gets Spawn-7-A and PlayerPosition-7. The doubled braces are fmt's way to print a single one.
    for (int arena = 1; arena <= 20; ++arena) {
      scenes["Scene1"].push_back(fmt::format(R"({{"name": "Spawn-{}-A", "tag": "Spawn"}})", arena));
      scenes["Scene1"].push_back(fmt::format(R"({{"name": "PlayerPosition-{}", "tag": "PlayerPosition"}})", arena));
    }
    // The child P1 is the entry point of the wave area NPC_01; a case below replaces this first
    // element with one that has no children, so its position counts.
    scenes["Arena"] = {R"({"name": "NPC_01", "tag": "NPC", "children": [{"name": "P1"}]})",
                       R"({"name": "Fire_A", "tag": "Fire"})",
                       R"({"name": "PlayerPosition_A", "tag": "PlayerPosition"})"};
    // The list lengths 4, 3, 3, 3 and 1 are the map counts the check demands. Scene1 stands both
    // at Normal map 4 and at Zombie map 3, so a fault in it would be reported for both.
    maps = {{"Normal", {"Yard", "Yard", "Yard", "Scene1"}},
            {"Team", {"Yard", "Yard", "Yard"}},
            {"Zombie", {"Yard", "Yard", "Scene1"}},
            {"Defuse", {"Yard", "Yard", "Yard"}},
            {"Challenge", {"Arena"}}};
  }
  // A copy of `from` without the objects named `drop` (exact match on the "name" member).
  void Without(const std::string& scene, const std::string& from, const std::string& drop) {
    // Collecting into a separate list and assigning at the end lets scene and from be the same
    // name, as in the Scene1 cases. An unknown source makes at() throw, while a new target is
    // simply added.
    std::vector<std::string> kept;
    for (const std::string& o : scenes.at(from)) {
      if (nlohmann::json::parse(o)["name"] != drop) kept.push_back(o);
    }
    scenes[scene] = std::move(kept);
  }
  void Write(const TempDir& content) const {
    for (const auto& [name, objects] : scenes) {
      std::string text = "{\"objects\": [";
      // The first object is preceded by a line break and later ones by a comma and a line break,
      // so no comma trails. An empty list still gives valid JSON.
      for (std::size_t i = 0; i < objects.size(); ++i) text += (i ? ",\n" : "\n") + objects[i];
      content.Write("scenes/" + name + ".scene.json", text + "]}");
    }
    content.Write("resources/Map/MapScenes.json", nlohmann::json{{"maps", maps}}.dump());
  }
};

class ContentCheckMapsTest : public RuntimeTest {
 protected:
  // The folder is emptied and rewritten between Stop and Start, so no scene of an earlier case
  // remains and the new runtime starts on the finished content.
  std::vector<std::string> Check(const Fixture& fixture) {
    Stop();
    fs::remove_all(content_.path());
    fixture.Write(content_);
    Start();
    return app::CheckMapScenes(rt().resources());
  }
};

// ElementsAre with one matcher demands exactly one error. A fault must therefore break a single
// rule on a single map, and some cases rearrange the table to make that so.
TEST_F(ContentCheckMapsTest, EachFaultIsNamedByScene_MapAndMarker) {
  struct Case {
    std::string name;
    std::function<void(Fixture&)> fault;
    std::string error;  // the one error expected; empty for none
  };
  const std::vector<Case> cases = {
      {"nothing wrong", [](Fixture&) {}, ""},
      {"a defuse map without bomb sites",
       [](Fixture& f) {
         // The new scene is used twice, on Defuse map 2 and Normal map 1, and must be reported for
         // Defuse alone.
         f.Without("NoSites", "Yard", "C4DefusePoint_A");
         f.maps["Defuse"][1] = "NoSites";
         f.maps["Normal"][0] = "NoSites";  // needs no bomb site
       },
       "scenes/NoSites.scene.json: scene 'NoSites' (Defuse map 2) lacks the marker \"C4DefusePoint\""},
      {"a team map without teammate entry points",
       [](Fixture& f) {
         f.Without("Lonely", "Yard", "TeamerSpawn_A");
         f.maps["Team"][2] = "Lonely";
       },
       "scene 'Lonely' (Team map 3) lacks the marker \"TeamerSpawn\""},
      {"entry points that all hold a 2, which levels 1-4 leave out",
       [](Fixture& f) {
         // Only Spawn_B2 is left as an entry point, so the scene has a Spawn marker but none that
         // levels 1-4 may use.
         f.Without("Late", "Yard", "Spawn_A");
         f.maps["Normal"][0] = "Late";
       },
       "scene 'Late' (Normal map 1) lacks the marker \"Spawn\" without \"2\" in its name"},
      {"a start marker inside an inactive object",
       [](Fixture& f) {
         // The start marker is removed at the root and put back below an inactive parent, where it
         // must not count.
         f.Without("Hidden", "Yard", "PlayerPosition_A");
         f.scenes["Hidden"].push_back(
             R"({"name": "Off", "active": false, "children": [{"name": "PlayerPosition_A", "tag": "PlayerPosition"}]})");
         f.maps["Zombie"][0] = "Hidden";
       },
       "scene 'Hidden' (Zombie map 1) lacks the marker \"PlayerPosition\""},
      {"an arena of the big scene without entry points",
       [](Fixture& f) {
         // Scene1 is changed in place. Zombie map 3 then moves to Yard, or the same missing arena
         // would be reported a second time; pop and push keep the Zombie count at 3.
         f.Without("Scene1", "Scene1", "Spawn-7-A");
         f.maps["Zombie"].pop_back();
         f.maps["Zombie"].push_back("Yard");
       },
       "scene 'Scene1' (Normal map 4) lacks the marker \"Spawn-7\""},
      {"an arena of the big scene without a start marker",
       [](Fixture& f) {
         f.Without("Scene1", "Scene1", "PlayerPosition-20");
         f.maps["Zombie"].pop_back();
         f.maps["Zombie"].push_back("Yard");
       },
       "scene 'Scene1' (Normal map 4) lacks the marker \"PlayerPosition-20\""},
      {"a wave area without entry points",
       [](Fixture& f) { f.scenes["Arena"][0] = R"({"name": "NPC_01", "tag": "NPC"})"; },
       "scene 'Arena' (Challenge map 1) lacks the marker an entry point under \"NPC\" 'NPC_01'"},
      {"a challenge scene without boss points", [](Fixture& f) { f.Without("Arena", "Arena", "Fire_A"); },
       "scene 'Arena' (Challenge map 1) lacks the marker \"Fire\""},
      {"a table entry naming no scene", [](Fixture& f) { f.maps["Team"][1] = "Nowhere"; },
       "resources/Map/MapScenes.json: Team map 2: no scene 'Nowhere'"},
      {"a mode with fewer maps than the game has", [](Fixture& f) { f.maps["Team"].pop_back(); },
       "resources/Map/MapScenes.json: Team has 2 map(s), the game has 3"},
      {"a mode left out", [](Fixture& f) { f.maps.erase("Challenge"); },
       "resources/Map/MapScenes.json: Challenge has 0 map(s), the game has 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh fixture per case keeps one fault from carrying over into the next.
    Fixture fixture;
    c.fault(fixture);
    const std::vector<std::string> errors = Check(fixture);
    if (c.error.empty()) {
      EXPECT_THAT(errors, IsEmpty());
    } else {
      EXPECT_THAT(errors, ElementsAre(HasSubstr(c.error)));
    }
  }
}

TEST_F(ContentCheckMapsTest, AMissingTableIsNamed) {
  Fixture fixture;
  // Check is not used here because it would write the table again. The table is deleted from the
  // written folder and the runtime restarted on what is left.
  fixture.Write(content_);
  fs::remove(content_.path() / "resources/Map/MapScenes.json");
  Stop();
  Start();
  EXPECT_THAT(app::CheckMapScenes(rt().resources()), ElementsAre(HasSubstr("missing text asset \"Map/MapScenes\"")));
}

// The rule runs as part of the whole check, on the shipped maps.
TEST_F(ContentCheckMapsTest, TheWholeCheckReportsAShippedMapLosingItsBombSites) {
  app::RegisterAllTypes();
  Stop();
  fs::remove_all(content_.path());
  fs::copy(SourceContentDir(), content_.path(), fs::copy_options::recursive);
  const fs::path depot = content_.path() / "scenes/Depot.scene.json";
  std::string text;
  {
    // The inner block closes the file before it is written again, and binary mode keeps its bytes
    // as they are.
    std::ifstream in(depot, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  int replaced = 0;
  // Each search starts at the beginning, and the loop ends because the replacement no longer
  // contains the searched text. 22 is the length of the searched text: 5 for the quoted key, 2 for
  // colon and space, 15 for the quoted value.
  for (std::size_t at; (at = text.find("\"tag\": \"C4DefusePoint\"")) != std::string::npos; ++replaced) {
    text.replace(at, 22, "\"tag\": \"Untagged\"");
  }
  // Without a replacement the content would still be the shipped one, and the missing error below
  // would be hard to explain.
  ASSERT_GT(replaced, 0) << "shipped Depot has no bomb sites to remove";
  content_.Write("scenes/Depot.scene.json", text);
  Start();
  const app::ContentReport report = app::CheckContent(rt());
  // A single error also shows that the rest of the shipped content passes the whole check.
  EXPECT_THAT(report.errors, ElementsAre(HasSubstr("scene 'Depot' (Defuse map 1) lacks the marker \"C4DefusePoint\"")));
}

}  // namespace
}  // namespace korvadine::test
