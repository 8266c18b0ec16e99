// The shipped maps as the match plays them: every map the table names loads with its rig, puts the
// player on a start marker, and gives every marker open floor the player can walk to.
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/navigation/navigation_system.h"
#include "engine/runtime.h"
#include "game/core/game_config.h"
#include "game/core/game_const.h"
#include "game/core/map_table.h"
#include "game/match/game_manager.h"
#include "game/match/random_player_position.h"
#include "tests/game/shipped_content_test.h"

namespace korvadine::test {
namespace {

using MapTableShippedTest = ShippedContentTest;

// The count is held in two places, the table and GameConfig, and this keeps them equal for each
// playable mode. Scene names go through a set, so a scene shared by several modes counts once.
TEST_F(MapTableShippedTest, EveryModeHasTheGamesMapCount) {
  const MapTable table = MapTable::Load(rt().resources());
  for (GameType mode : EnumValues<GameType>()) {
    if (mode == GameType::Unknown) continue;
    EXPECT_EQ(table.MapCount(mode), GameConfig::MapCount(mode)) << ToString(mode);
  }
  std::set<std::string> scenes;
  for (const auto& e : table.entries()) scenes.insert(e.scene);
  EXPECT_GE(scenes.size(), 7u) << "distinct layouts (the big random scene besides)";
}

TEST_F(MapTableShippedTest, EveryMapLoadsWithMarkersOnFloorThePlayerCanReach) {
  const MapTable table = MapTable::Load(rt().resources());
  for (const MapTable::Entry& e : table.entries()) {
    SCOPED_TRACE(std::string(ToString(e.mode)) + " map " + std::to_string(e.map) + ": " + e.scene);
    GameConst* selection = GameConst::GetInstance();
    selection->currentGameType = e.mode;
    // In the big scene the level selects the arena, which is why the player check below looks only
    // at arena 7's markers. The selection has to be in place before the scene loads.
    selection->currentMapLevel = 7;
    selection->currentTargetSceneName = e.scene;
    rt().LoadScene(e.scene);
    Frames(1);
    ASSERT_TRUE(GameManager::Instance);
    const bool big = selection->GetCurrentSceneType() == GameSceneType::BigRandomScene;
    const auto markers = [&](const char* tag) { return rt().FindGameObjectsWithTag(tag); };

    // The player stands on a start marker (arena 7's in the big scene).
    engine::GameObject* player = rt().Find("Player");
    ASSERT_NE(player, nullptr);
    bool onMarker = false;
    for (engine::GameObject* m : markers("PlayerPosition")) {
      if (big && MarkerArena(m->name()) != 7) continue;
      // The small tolerance absorbs float rounding; one matching marker is enough.
      onMarker = onMarker || glm::distance(m->transform().position(), player->transform().position()) < 1e-3f;
    }
    EXPECT_TRUE(onMarker);

    const engine::NavGrid* grid = rt().GetOrCreate<engine::NavigationSystem>().grid();
    ASSERT_NE(grid, nullptr);
    // Cells with the same region id are connected on foot, so comparing ids answers whether a
    // marker can be reached without searching for a path.
    const auto region = [&](const engine::GameObject& m) {
      return grid->Region(grid->CellAt(m.transform().position()));
    };
    // Where each marker must lead: the start marker of its arena (the big scene), else of the map.
    std::map<int, std::int32_t> startRegion;
    for (engine::GameObject* m : markers("PlayerPosition")) {
      // Ordinary maps use key 0 for all their markers, so the same checks serve both kinds of
      // scene.
      const int arena = big ? MarkerArena(m->name()) : 0;
      ASSERT_NE(region(*m), engine::NavGrid::kNoRegion) << m->name();
      // emplace keeps the first region found for an arena, and later start markers of that arena
      // are compared with it.
      const auto it = startRegion.emplace(arena, region(*m)).first;
      EXPECT_EQ(it->second, region(*m)) << m->name() << ": start markers of one arena lie apart";
    }
    std::vector<engine::GameObject*> reachable;
    for (const char* tag : {"Spawn", "TeamerSpawn", "C4DefusePoint", "Fire"}) {
      for (engine::GameObject* m : markers(tag)) reachable.push_back(m);
    }
    // An NPC marker is an area; the points to be reached are its children, not the area object
    // itself.
    for (engine::GameObject* area : markers("NPC")) {
      for (engine::Transform* point : area->transform().children()) reachable.push_back(&point->gameObject());
    }
    std::map<int, int> spawnsPerArena;
    for (engine::GameObject* m : reachable) {
      const int arena = big ? MarkerArena(m->name()) : 0;
      if (m->tag() == "Spawn") ++spawnsPerArena[arena];
      // This has to come before the lookup by index below, which would insert region 0 for an
      // unknown arena.
      ASSERT_TRUE(startRegion.count(arena)) << m->name() << ": no start marker in its arena";
      EXPECT_EQ(region(*m), startRegion[arena]) << m->name() << " cannot be walked to";
    }
    if (big) {
      EXPECT_EQ(startRegion.size(), 20u);
      // If two arenas shared a region the set would be smaller than the map, meaning a player
      // could walk from one to the other.
      std::set<std::int32_t> distinct;
      for (const auto& [arena, r] : startRegion) distinct.insert(r);
      EXPECT_EQ(distinct.size(), startRegion.size()) << "arenas are walled apart";
    }
    // The limits apply per arena; on an ordinary map the single key 0 holds the total for the
    // whole map.
    for (const auto& [arena, n] : spawnsPerArena) {
      EXPECT_GE(n, 6) << "arena " << arena;
      EXPECT_LE(n, 10) << "arena " << arena;
    }
    if (e.mode == GameType::Team) {
      EXPECT_GE(markers("TeamerSpawn").size(), 2u);
      EXPECT_LE(markers("TeamerSpawn").size(), 4u);
    }
    if (e.mode == GameType::Defuse) {
      EXPECT_GE(markers("C4DefusePoint").size(), 4u);
    }
    for (const char* surface : {"Wood", "Iron", "IceWall"}) EXPECT_FALSE(markers(surface).empty()) << surface;
  }
}

}  // namespace
}  // namespace korvadine::test
