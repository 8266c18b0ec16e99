#pragma once

#include <vector>

#include "engine/math.h"

namespace engine {
class Runtime;
class Template;
}  // namespace engine

namespace korvadine {

// The player's AI teammates in a mode that has them: their templates taken in turn and the
// scene's teammate points, each used once before any is used again; the squad is kept full.
class TeammateSpawner {
 public:
  // The templates, and the points the first time only.
  void LoadTemplatesAndPoints(engine::Runtime& rt);
  // Fills the squad up to its size.
  void Spawn(engine::Runtime& rt, float health);
  // One teammate down; the driver brings the replacement in.
  void OnDeath();

  int Total() const { return _totalTeamerCount; }
  int Live() const { return _currentLiveTeamerCount; }

 private:
  std::vector<const engine::Template*> _teamerObjectsList;
  std::vector<engine::Vec3> _teamerSpawnPositonList;
  std::vector<engine::Vec3> _teamerSpawnPositonList_Used;
  int _lastSpawnIndex_Teamer = 0;
  int _currentLiveTeamerCount = 0;
  int _totalTeamerCount = 1;
};

}  // namespace korvadine
