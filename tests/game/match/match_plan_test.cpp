/*
 * Checks how a selection of mode, level, scene and enemy flags becomes a match plan. The first
 * test runs a table of selections through MatchPlan::FromSelection and compares every expected
 * field; the second varies only the level under a lowered enemy cap. No engine or scene is needed.
 */
#include <gtest/gtest.h>

#include <string>

#include <fmt/format.h>

#include "game/core/enum_names.h"
#include "game/core/game_const.h"
#include "game/match/match_plan.h"

namespace korvadine::test {
namespace {

TEST(MatchPlan, BuiltFromTheSelectionPerModeAndLevel) {
  // Rows are filled by position, so a new or moved field means changing every row.
  struct Case {
    GameType mode;
    int level;
    const char* scene;
    EnemyNumberFlags flags;
    // expected
    GameSceneType kind;
    int arena, clock, enemies, atOnce;
    float health;
    int bombs, waves;
  };
  constexpr EnemyNumberFlags kNone{};
  constexpr EnemyNumberFlags kHigh{.high = true};
  constexpr EnemyNumberFlags kLow{.low = true};
  constexpr EnemyNumberFlags kBoth{.high = true, .low = true};
  constexpr GameSceneType kCommon = GameSceneType::Common;
  constexpr GameSceneType kBig = GameSceneType::BigRandomScene;
  // Enemies are level plus 2, up to 12, except that level 1 gives 2. Health climbs to 22 at level
  // 9 and starts again from 12 at level 10. Arenas apply to the big scene: level 23 gives 3, and
  // both 40 and 60 give 20, not 0. The Defuse clock adds 20 s a level, 320 at level 7 and 340 at
  // 8, but stands at 640 by level 40. With both flags set, Team allows 2 at once and Zombie 5.
  const Case cases[] = {
      {GameType::Normal, 1, "Scene32", kNone, kCommon, 0, 600, 2, 3, 6, 0, 0},
      {GameType::Normal, 9, "Outpost", kHigh, kCommon, 0, 600, 11, 3, 22, 0, 0},
      {GameType::Normal, 23, "Scene1", kNone, kBig, 3, 600, 12, 3, 26, 0, 0},
      {GameType::Normal, 40, "Scene1", kHigh, kBig, 20, 600, 12, 5, 36, 0, 0},
      {GameType::Normal, 60, "Scene1", kNone, kBig, 20, 600, 12, 3, 36, 0, 0},
      {GameType::Team, 10, "Outpost", kLow, kCommon, 0, 600, 12, 2, 12, 0, 0},
      {GameType::Team, 10, "Outpost", kBoth, kCommon, 0, 600, 12, 2, 12, 0, 0},
      {GameType::Zombie, 5, "Village", kLow, kCommon, 0, 600, 7, 3, 14, 0, 0},
      {GameType::Zombie, 12, "Village", kBoth, kCommon, 0, 600, 12, 5, 16, 0, 0},
      {GameType::Defuse, 7, "Depot", kNone, kCommon, 0, 320, 9, 3, 18, 2, 0},
      {GameType::Defuse, 8, "Depot", kNone, kCommon, 0, 340, 10, 3, 20, 4, 0},
      {GameType::Defuse, 9, "Depot", kNone, kCommon, 0, 360, 11, 3, 22, 3, 0},
      {GameType::Defuse, 12, "Depot", kLow, kCommon, 0, 420, 12, 2, 16, 3, 0},
      {GameType::Defuse, 40, "Depot", kNone, kCommon, 0, 640, 12, 3, 36, 4, 0},
      {GameType::Challenge, 3, "Challenge", kNone, kCommon, 0, 900, 5, 3, 10, 0, 10},
      {GameType::Challenge, 1, "Challenge", kLow, kCommon, 0, 900, 2, 2, 6, 0, 10},
  };
  for (const Case& c : cases) {
    GameConst selection;
    selection.currentGameType = c.mode;
    selection.currentMapLevel = c.level;
    selection.currentMapName = "ChooseMapBtn_Pick2";
    selection.currentTargetSceneName = c.scene;
    const MatchPlan plan = MatchPlan::FromSelection(selection, c.flags);
    // Lasts for one pass of the loop, so a failed check below names its row.
    SCOPED_TRACE(
        fmt::format("{} level {} in {} high {} low {}", ToString(c.mode), c.level, c.scene, c.flags.high, c.flags.low));
    EXPECT_EQ(plan.mode, c.mode);
    EXPECT_EQ(plan.level, c.level);
    EXPECT_EQ(plan.mapName, "ChooseMapBtn_Pick2");
    EXPECT_EQ(plan.sceneName, c.scene);
    EXPECT_EQ(plan.sceneKind, c.kind);
    EXPECT_EQ(plan.arena, c.arena);
    EXPECT_EQ(plan.clockSeconds, c.clock);
    EXPECT_EQ(plan.enemyCount, c.enemies);
    EXPECT_EQ(plan.enemiesAtOnce, c.atOnce);
    EXPECT_FLOAT_EQ(plan.enemyHealth, c.health);
    EXPECT_EQ(plan.bombCount, c.bombs);
    EXPECT_EQ(plan.waves, c.waves);
  }
}

TEST(MatchPlan, TheEnemyCapIsTheSelectionsRule) {
  GameConst selection;
  selection.currentGameType = GameType::Normal;
  // The table above leaves this field alone and reaches 12. Here level 3 stays under the cap with
  // 5, level 4 just meets it with 6, and level 30 is held there.
  selection.enemyMaxCount = 6;
  struct Case {
    int level, enemies;
  };
  for (const Case c : {Case{1, 2}, Case{3, 5}, Case{4, 6}, Case{30, 6}}) {
    selection.currentMapLevel = c.level;
    EXPECT_EQ(MatchPlan::FromSelection(selection, {}).enemyCount, c.enemies) << "level " << c.level;
  }
}

}  // namespace
}  // namespace korvadine::test
