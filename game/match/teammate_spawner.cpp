/*
 * Keeps the teammate squad at its size. LoadTemplatesAndPoints has to run before Spawn, which
 * creates as many bodies as are missing; OnDeath lowers the live count, so that the next Spawn
 * sees the gap.
 */
#include "game/match/teammate_spawner.h"

#include <algorithm>

#include "engine/runtime.h"
#include "game/core/resource_manager.h"
#include "game/match/entry_points.h"
#include "game/match/spawn_markers.h"

namespace korvadine {

void TeammateSpawner::LoadTemplatesAndPoints(engine::Runtime& rt) {
  _teamerObjectsList = ResourceManager::GetInstance()->GetTeamerObjects();
  if (!_teamerSpawnPositonList.empty()) return;
  for (engine::GameObject* marker : rt.FindGameObjectsWithTag(kTeamerSpawnTag)) {
    _teamerSpawnPositonList.push_back(marker->transform().position());
  }
}

void TeammateSpawner::Spawn(engine::Runtime& rt, float health) {
  const int n = _totalTeamerCount - _currentLiveTeamerCount;
  if (n < 1 || _teamerObjectsList.empty()) return;
  // Either list will do, since used points can serve again.
  if (_teamerSpawnPositonList.empty() && _teamerSpawnPositonList_Used.empty()) return;
  for (int i = 0; i < n; ++i) {
    const engine::Vec3 point = TakeEntryPoint(rt.random(), _teamerSpawnPositonList, _teamerSpawnPositonList_Used);
    // Wrapping before the read keeps the index valid even if a reload brought a shorter list.
    // Three templates go 0, 1, 2, 0.
    if (_lastSpawnIndex_Teamer >= static_cast<int>(_teamerObjectsList.size())) _lastSpawnIndex_Teamer = 0;
    const engine::Template* tmpl = _teamerObjectsList[static_cast<std::size_t>(_lastSpawnIndex_Teamer++)];
    engine::GameObject* body = rt.Instantiate(*tmpl, point, engine::Quat(1, 0, 0, 0));
    GiveCombatHealth(*body, health);
    body->SetActive(true);
    SwitchOnAgent(*body);
    ++_currentLiveTeamerCount;
  }
}

// Stopping at zero keeps Spawn from ever adding more than the full squad.
void TeammateSpawner::OnDeath() { _currentLiveTeamerCount = std::max(0, _currentLiveTeamerCount - 1); }

}  // namespace korvadine
