/*
 * Parses small map tables from inline JSON and checks both sides of the parser: lookups by mode
 * and map number on good input, and the exact place named in the error on bad input.
 */
#include "game/core/map_table.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/asset.h"

namespace korvadine::test {
namespace {

using ::testing::HasSubstr;

TEST(MapTableTest, ScenesAreLookedUpByModeAndMapNumber) {
  // Listed Team first: entries still come in mode order.
  const MapTable table =
      MapTable::Parse("MapScenes.json", R"({"maps": {"Team": ["T1", "T2"], "Normal": ["N1"], "Challenge": ["C"]}})");
  // Map numbers start at 1, so Team map 2 is the second name in its list. The null check stops the
  // test before the pointer is read.
  ASSERT_NE(table.SceneOf(GameType::Team, 2), nullptr);
  EXPECT_EQ(*table.SceneOf(GameType::Team, 2), "T2");
  EXPECT_EQ(*table.SceneOf(GameType::Normal, 1), "N1");
  EXPECT_EQ(*table.SceneOf(GameType::Challenge, 1), "C");
  // 0 and 3 lie just outside Team's range of 1 to 2, Defuse is not in the table, and Unknown is
  // never playable; each gives null rather than an error.
  for (const auto& [mode, map] : std::vector<std::pair<GameType, int>>{
           {GameType::Team, 0}, {GameType::Team, 3}, {GameType::Defuse, 1}, {GameType::Unknown, 1}}) {
    EXPECT_EQ(table.SceneOf(mode, map), nullptr) << ToString(mode) << " " << map;
  }
  EXPECT_EQ(table.MapCount(GameType::Team), 2);
  EXPECT_EQ(table.MapCount(GameType::Zombie), 0);
  ASSERT_EQ(table.entries().size(), 4u);
  EXPECT_EQ(table.entries().front().mode, GameType::Normal);
  EXPECT_EQ(table.entries().back().mode, GameType::Challenge);
}

TEST(MapTableTest, EachFaultIsNamedByFileAndPlace) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Positions in messages count from 0, unlike map numbers, so Team[1] is the second name. The
  // repeated Team key must be reported, although an ordinary JSON object would quietly keep just
  // one of the two.
  const Case cases[] = {
      {R"({"maps": {"Nope": ["A"]}})", "MapScenes.json: maps.Nope: not a mode that can be played"},
      {R"({"maps": {"Unknown": ["A"]}})", "MapScenes.json: maps.Unknown: not a mode that can be played"},
      {R"({"maps": {"Team": []}})", "MapScenes.json: maps.Team: expected a list of scene names"},
      {R"({"maps": {"Team": "A"}})", "MapScenes.json: maps.Team: expected a list of scene names"},
      {R"({"maps": {"Team": ["A", 3]}})", "MapScenes.json: maps.Team[1]: expected a scene name"},
      {R"({"maps": {"Team": ["A", ""]}})", "MapScenes.json: maps.Team[1]: expected a scene name"},
      {R"({"map": {"Team": ["A"]}})", "MapScenes.json: maps: expected an object of modes"},
      {R"({"maps": {"Team": ["A"]}, "extra": 1})", "MapScenes.json: extra"},
      {R"({"maps": {"Team": ["A"], "Team": ["B"]}})", "MapScenes.json: maps.Team: duplicate key"},
      {R"(["Team"])", "MapScenes.json: expected an object"},
  };
  for (const Case& c : cases) {
    try {
      MapTable::Parse("MapScenes.json", c.text);
      // Recorded without ending the test, so the remaining cases still run.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const engine::ContentError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.error)) << c.text;
    }
  }
}

}  // namespace
}  // namespace korvadine::test
