/*
 * Brings enemies into a match in batches, limited by the mode's total and by how many may live at
 * once. Configure sets those limits and GatherEntryPoints collects templates and positions; both
 * must run before Spawn. Each death reported to OnDeath frees a place and may call Spawn again,
 * until the total has entered. Entry points move between a fresh and a used list shared by all
 * batches.
 */
#include "game/match/enemy_spawner.h"

#include <algorithm>
#include <string>

#include "engine/runtime.h"
#include "engine/template.h"
#include "game/core/resource_manager.h"
#include "game/match/entry_points.h"
#include "game/match/match_plan.h"
#include "game/match/random_player_position.h"
#include "game/match/spawn_markers.h"
#include "kits/tactical_ai/soldier_brain.h"

namespace korvadine {

void EnemySpawner::Configure(const MatchPlan& plan) {
  _enemySet = ModeOf(plan.mode).enemies;
  _enemiesCount = plan.enemyCount;
  _eachPerEnemy = plan.enemiesAtOnce;
}

void EnemySpawner::GatherEntryPoints(engine::Runtime& rt, const MatchPlan& plan) {
  ResourceManager& resources = *ResourceManager::GetInstance();
  enemiesObjects = ModeOf(plan.mode).enemies == EnemySet::HumanZombies ? resources.GetZombie_HumanObjects()
                                                                       : resources.GetEnemyObjects();
  // Both lists are emptied so that no position from an earlier gathering is used again.
  enemiesSpwanPosition.clear();
  enemiesSpwanPosition_Used.clear();

  if (plan.sceneKind == GameSceneType::BigRandomScene) {
    const int target = plan.arena;
    const std::string digits = std::to_string(target);
    for (engine::GameObject* marker : rt.FindGameObjectsWithTag(kSpawnTag)) {
      // Only a first filter: for arena 1, a name containing "12" passes as well, so the comparison
      // with MarkerArena below decides.
      if (marker->name().find(digits) == std::string::npos) continue;
      const int arena = MarkerArena(marker->name());
      rt.log().Infof(" current string level   {}   toTargetLevel   {}", arena, target);
      if (arena == target) enemiesSpwanPosition.push_back(marker->transform().position());
    }
  } else if (ModeOf(plan.mode).zombieWaves) {
    return;  // the waves enter from their own areas
  } else {
    for (engine::GameObject* marker : rt.FindGameObjectsWithTag(kSpawnTag)) {
      // Up to level 4, markers with a "2" anywhere in their name are left out; from level 5 on,
      // every tagged marker counts.
      if (plan.level <= 4 && marker->name().find('2') != std::string::npos) continue;
      enemiesSpwanPosition.push_back(marker->transform().position());
    }
  }
  if (!ModeOf(plan.mode).zombieWaves && enemiesSpwanPosition.empty()) {
    rt.log().Errorf("scene \"{}\" has no \"{}\" marker for level {}: no enemy can enter", rt.activeScene().name(),
                    kSpawnTag, plan.level);
  }
}

namespace {
// Search (look for the player) or wander until it sees the player.
void SetIdleSearch(engine::GameObject& body, bool search) {
  if (auto* brain = body.GetComponentInChildren<kits::SoldierBrain>(true)) {
    brain->idleBehaviour = search ? kits::IdleBehaviour::Search : kits::IdleBehaviour::Wander;
  }
}
}  // namespace

void EnemySpawner::Spawn(engine::Runtime& rt, float health) {
  // The smaller of what the total still allows and the free places. With 20 in total, 18 already
  // spawned, 5 at once and 2 alive, it is min(2, 3) = 2.
  const int k = std::min(_enemiesCount - _alreadySpawnEnemyCount, _eachPerEnemy - _enemyLiveCount);
  if (k < 1) return;
  // Without an entry point or a template nobody can enter; the scene content is at fault and
  // was reported when the points were gathered.
  if (enemiesObjects.empty() || (enemiesSpwanPosition.empty() && enemiesSpwanPosition_Used.empty())) return;
  for (int i = 0; i < k; ++i) {
    const engine::Vec3 point = TakeEntryPoint(rt.random(), enemiesSpwanPosition, enemiesSpwanPosition_Used);
    // The index carries over between calls, so templates keep taking turns: with three templates,
    // a batch of five uses 0, 1, 2, 0, 1 and the next batch starts at 2. The check before use also
    // covers a list that has become shorter.
    if (_lastSpawnIndex_Enemy >= static_cast<int>(enemiesObjects.size())) _lastSpawnIndex_Enemy = 0;
    const engine::Template* tmpl = enemiesObjects[static_cast<std::size_t>(_lastSpawnIndex_Enemy)];
    engine::GameObject* body = rt.Instantiate(*tmpl, point, engine::Quat(1, 0, 0, 0));
    body->SetActive(true);
    GiveCombatHealth(*body, health);
    // Bodies of the HumanZombies set keep the idle behaviour of their template; for the others a
    // random draw picks searching or wandering.
    if (_enemySet != EnemySet::HumanZombies) SetIdleSearch(*body, rt.random().Range(0, 100) <= 60);
    SwitchOnAgent(*body);
    ++_lastSpawnIndex_Enemy;
  }
  // The live count falls again with deaths, while the spawned count only grows and so ends the
  // supply.
  _enemyLiveCount += k;
  _alreadySpawnEnemyCount += k;
}

void EnemySpawner::OnDeath(engine::Runtime& rt, float health) {
  ++_enemyDeathCount;
  // Lowered before the test, so the place just freed counts. With 5 at once and 5 alive, a death
  // leaves 4 and Spawn may add one, provided the total is not used up.
  --_enemyLiveCount;
  if (_enemyLiveCount < _eachPerEnemy && _alreadySpawnEnemyCount < _enemiesCount) Spawn(rt, health);
}

}  // namespace korvadine
