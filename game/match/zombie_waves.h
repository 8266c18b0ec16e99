#pragma once

#include <vector>

#include "engine/object.h"
#include "engine/routine.h"

namespace engine {
class Runtime;
class Template;
}  // namespace engine

namespace korvadine {

// One group of a wave: `count` zombies of one type entering at `points`, `delay` seconds after
// the wave begins.
struct ZombieGroup {
  double delay = 0;
  int count = 0;
  const engine::Template* type = nullptr;
  std::vector<engine::Ref<engine::GameObject>> points;
};

// The numbered zombie waves of a mode that has them: the wave types, the scene's wave areas (the
// n-th area's children are wave n's points) and boss points, and the counts of the wave running.
// The driver schedules what this plans, so every group dies with the match.
class ZombieWaves {
 public:
  // The wave types, ordered by name: type n is the n-th.
  void LoadTemplates();
  void GatherAreas(engine::Runtime& rt);
  // Starts counting the current wave and returns its groups that can enter (a type without a
  // template or a wave without points has none).
  std::vector<ZombieGroup> BeginWave(engine::Runtime& rt);
  // One group's entry: after `time`, one zombie each 0.5 s at a random point of the group, each
  // point used once while another is left; the boss waits 8 s more each and enters at the boss
  // points, announcing the wave after this one.
  engine::Routine EnterGroup(engine::Runtime& rt, double time, int num, const engine::Template* target,
                             std::vector<engine::Ref<engine::GameObject>> points);
  // A zombie of the wave died; true when it was the wave's last.
  bool OnDeath();
  // Moves on to the next wave; true once `waves` have been cleared.
  bool NextWave(int waves);

  int CurrentWave() const { return _currentZombieWave; }
  int Live() const { return _currengLiveZombieNum; }
  int WaveTotal() const { return _currentLevelTotalZombieNum; }
  int Killed() const { return _killedZombieNum; }

 private:
  friend struct GameManagerTestAccess;

  std::vector<const engine::Template*> _zombieObjList;
  int _currentZombieWave = 1;
  std::vector<engine::Ref<engine::GameObject>> _zombieCreatePos;
  std::vector<engine::Ref<engine::GameObject>> _zombieBossCreatePos;
  int _currengLiveZombieNum = 0;
  int _currentLevelTotalZombieNum = 0;
  int _killedZombieNum = 0;
};

}  // namespace korvadine
