#pragma once

#include <vector>

#include "engine/math.h"
#include "game/core/mode_table.h"

namespace engine {
class Runtime;
class Template;
}  // namespace engine

namespace korvadine {

struct MatchPlan;

// The enemies a match sends at the player (soldiers or human zombies; wave zombies are
// ZombieWaves'): how many over the match and at once, their templates taken in turn, and the
// scene's entry points, each used once before any is used again.
class EnemySpawner {
 public:
  // The level's numbers from the plan.
  void Configure(const MatchPlan& plan);
  // The templates of the plan's enemy set and the entry points of its scene and level; a match of
  // waves keeps no points here.
  void GatherEntryPoints(engine::Runtime& rt, const MatchPlan& plan);
  // Up to the next batch: as many as may be alive at once, within the level's total.
  void Spawn(engine::Runtime& rt, float health);
  // One enemy down; a replacement enters while the level has more.
  void OnDeath(engine::Runtime& rt, float health);

  int Total() const { return _enemiesCount; }
  int AtOnce() const { return _eachPerEnemy; }
  int Spawned() const { return _alreadySpawnEnemyCount; }
  int Live() const { return _enemyLiveCount; }
  // The level's enemies less the dead.
  int Left() const { return _enemiesCount - _enemyDeathCount; }
  // Every enemy of the level has entered and died.
  bool AllDown() const {
    return _enemyDeathCount >= _alreadySpawnEnemyCount && _alreadySpawnEnemyCount >= _enemiesCount;
  }

 private:
  friend struct GameManagerTestAccess;

  EnemySet _enemySet = EnemySet::Soldiers;
  int _enemiesCount = 8;
  int _eachPerEnemy = 5;
  int _alreadySpawnEnemyCount = 0;
  int _enemyLiveCount = 0;
  int _enemyDeathCount = 0;
  std::vector<const engine::Template*> enemiesObjects;
  std::vector<engine::Vec3> enemiesSpwanPosition;
  std::vector<engine::Vec3> enemiesSpwanPosition_Used;
  int _lastSpawnIndex_Enemy = 0;
};

}  // namespace korvadine
