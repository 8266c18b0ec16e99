/*
 * Runs the zombie waves from a per-wave table. The templates and areas must be loaded before
 * BeginWave, which totals the wave and returns its groups; EnterGroup then brings one group in
 * over time. OnDeath counts down the total that BeginWave set, and NextWave moves on the wave
 * number that the others read.
 */
#include "game/match/zombie_waves.h"

#include <algorithm>
#include <string>

#include "engine/runtime.h"
#include "engine/template.h"
#include "game/core/event_dispatcher.h"
#include "game/core/game_const.h"
#include "game/core/resource_manager.h"
#include "game/match/entry_points.h"
#include "game/match/spawn_markers.h"

namespace korvadine {

void ZombieWaves::LoadTemplates() {
  _zombieObjList = ResourceManager::GetInstance()->GetZombieModels();
  // A zombie type is a place in this name order, so renaming a template can change which type it
  // is. The order is by text: "Zombie_10" comes before "Zombie_2".
  std::sort(_zombieObjList.begin(), _zombieObjList.end(),
            [](const engine::Template* a, const engine::Template* b) { return a->name < b->name; });
}

void ZombieWaves::GatherAreas(engine::Runtime& rt) {
  std::vector<engine::GameObject*> areas = rt.FindGameObjectsWithTag(kZombieAreaTag);
  // Sorted because wave n takes the nth area by name.
  std::sort(areas.begin(), areas.end(),
            [](const engine::GameObject* a, const engine::GameObject* b) { return a->name() < b->name(); });
  _zombieCreatePos.assign(areas.begin(), areas.end());
  const std::vector<engine::GameObject*> bossPoints = rt.FindGameObjectsWithTag(kZombieBossTag);
  _zombieBossCreatePos.assign(bossPoints.begin(), bossPoints.end());
}

std::vector<ZombieGroup> ZombieWaves::BeginWave(engine::Runtime& rt) {
  _currengLiveZombieNum = 0;
  _currentLevelTotalZombieNum = 0;
  if (_zombieCreatePos.empty()) {
    rt.log().Errorf("scene \"{}\" has no \"{}\" area: wave {} cannot enter", rt.activeScene().name(), kZombieAreaTag,
                    _currentZombieWave);
  }
  std::vector<ZombieGroup> groups;
  int group = 0;
  for (const auto& [type, count] : GameConst::GetInstance()->GetZombieLevel(_currentZombieWave)) {
    _currentLevelTotalZombieNum += count;
    // Types count from 1, so type 3 reads index 2. A type outside the list gives null, and its
    // group is left out below.
    const engine::Template* tmpl = static_cast<int>(_zombieObjList.size()) >= type && type >= 1
                                       ? _zombieObjList[static_cast<std::size_t>(type - 1)]
                                       : nullptr;
    std::vector<engine::Ref<engine::GameObject>> points;
    if (!_zombieCreatePos.empty()) {
      // Waves beyond the last area use the first one: with 4 areas, wave 5 enters at area 1.
      const auto area = static_cast<std::size_t>(_currentZombieWave) <= _zombieCreatePos.size()
                            ? _zombieCreatePos[static_cast<std::size_t>(_currentZombieWave - 1)]
                            : _zombieCreatePos.front();
      if (area) {
        for (engine::Transform* child : area->transform().children()) points.emplace_back(&child->gameObject());
      }
    }
    // Groups start at 1, 3, 5 seconds and so on. The number also rises for a group left out, so
    // later ones keep their times.
    if (tmpl && !points.empty()) groups.push_back({2.0 * group + 1.0, count, tmpl, std::move(points)});
    ++group;
  }
  _currengLiveZombieNum = _currentLevelTotalZombieNum;
  return groups;
}

// The points are taken by value because the routine changes them and outlives the call across its
// waits. The runtime and the template must last until it ends.
engine::Routine ZombieWaves::EnterGroup(engine::Runtime& rt, double time, int num, const engine::Template* target,
                                        std::vector<engine::Ref<engine::GameObject>> points) {
  co_await engine::Wait(time);
  const bool isBoss = target->name.find("Zombie_5") != std::string::npos;
  for (int i = 0; i < num; ++i) {
    if (isBoss && !_zombieBossCreatePos.empty()) {
      // Refilled for each boss, so the removal below never uses up boss points. In a group with
      // time 1 the first boss enters after 9 seconds, the next 8.5 later.
      points = _zombieBossCreatePos;
      co_await engine::Wait(8.0);
    }
    // Points whose object went with the scene are skipped; a group left without any ends.
    std::erase_if(points, [](const engine::Ref<engine::GameObject>& p) { return !p; });
    if (points.empty()) co_return;
    engine::GameObject* zombie = rt.Instantiate(*target);
    SwitchOnAgent(*zombie);
    zombie->SetActive(true);
    const auto index = static_cast<std::size_t>(rt.random().Range(0, static_cast<int>(points.size())));
    zombie->transform().SetPosition(points[index]->transform().position());
    // The last point stays, so a group larger than its points can finish: with 3 points and 5
    // zombies, the last three share one.
    if (points.size() > 1) points.erase(points.begin() + static_cast<std::ptrdiff_t>(index));
    if (isBoss && !_zombieBossCreatePos.empty()) {
      Events().TriggerEvent(EventStringEnum::OnChallengeWaveChanged, _currentZombieWave + 1);
    }
    co_await engine::Wait(0.5);
  }
}

// True only for the death that brings the count to exactly zero.
bool ZombieWaves::OnDeath() {
  ++_killedZombieNum;
  --_currengLiveZombieNum;
  return _currengLiveZombieNum == 0;
}

// The number goes up before the test: with 10 waves, leaving wave 9 gives false and leaving wave
// 10 gives true.
bool ZombieWaves::NextWave(int waves) { return ++_currentZombieWave > waves; }

}  // namespace korvadine
