/*
 * Works out the fixed numbers of one match from the selected level, the mode's table row and the
 * archive's switches. FromSelection applies the three level rules; FromCurrentSelection hands it
 * the singletons' state, and Running falls back on that when no driver holds a plan.
 */
#include "game/match/match_plan.h"

#include <algorithm>

#include "game/core/archive_data.h"
#include "game/core/game_const.h"
#include "game/core/mode_table.h"
#include "game/match/game_manager.h"
#include "game/match/random_player_position.h"

namespace korvadine {

// The zombie waves of a match with waves; clearing the last one wins it.
constexpr int kZombieWaveCount = 10;

// Level 1 skips the cap. Level 2 gives 4 and level 10 gives 12, unless enemyMaxCount is lower.
int MatchPlan::EnemyCountAt(int level, int enemyMaxCount) {
  return level == 1 ? 2 : std::min(level + 2, enemyMaxCount);
}

// Health drops at each full ten: level 9 gives 18 + 4 = 22, level 10 gives 8 + 4 = 12. From level
// 40 on it stays at 36.
float MatchPlan::EnemyHealthAt(int level) {
  const int l = std::min(level, 40);
  return static_cast<float>((l / 10) * 8 + (l % 10) * 2 + 4);
}

// Threes are tested first, so level 12 gives 3 and level 8 gives 4.
int MatchPlan::BombCountAt(int level) {
  if (level % 3 == 0) return 3;
  if (level % 4 == 0) return 4;
  return 2;
}

MatchPlan MatchPlan::FromSelection(const GameConst& selection, EnemyNumberFlags flags) {
  MatchPlan plan;
  plan.mode = selection.currentGameType;
  plan.mapName = selection.currentMapName;
  plan.level = selection.currentMapLevel;
  plan.sceneName = selection.currentTargetSceneName;
  plan.sceneKind = GameConst::SceneTypeOf(plan.sceneName);
  if (plan.sceneKind == GameSceneType::BigRandomScene) plan.arena = BigSceneArena(plan.level);

  const ModeRow& row = ModeOf(plan.mode);
  plan.clockSeconds = row.clock.SecondsAt(plan.level);
  plan.enemyCount = EnemyCountAt(plan.level, selection.enemyMaxCount);
  plan.enemyHealth = EnemyHealthAt(plan.level);
  plan.enemiesAtOnce = plan.level < 10 ? 3 : (flags.high ? 5 : 3);
  // Runs last so that low beats high: with both set, level 12 gets 2, or 5 against human zombies.
  if (row.enemies != EnemySet::HumanZombies && flags.low) plan.enemiesAtOnce = 2;
  if (row.bombs) plan.bombCount = BombCountAt(plan.level);
  if (row.zombieWaves) plan.waves = kZombieWaveCount;
  return plan;
}

MatchPlan MatchPlan::FromCurrentSelection() {
  const ArchiveData& archive = *ArchiveData::GetInstance();
  return FromSelection(*GameConst::GetInstance(),
                       {.high = archive.GetIsHighEnemyNum() == 1, .low = archive.GetIsLowEnemyNum() == 1});
}

MatchPlan MatchPlan::Running() {
  if (const GameManager* driver = GameManager::Instance.get()) return driver->Plan();
  return FromCurrentSelection();
}

GameType MatchPlan::RunningMode() {
  if (const GameManager* driver = GameManager::Instance.get()) return driver->Plan().mode;
  return GameConst::GetInstance()->currentGameType;
}

}  // namespace korvadine
