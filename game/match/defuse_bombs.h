#pragma once

#include <string>
#include <vector>

#include "engine/object.h"
#include "game/match/spawn_markers.h"

namespace engine {
class Runtime;
class Template;
}  // namespace engine

namespace korvadine {

class C4Explosion_Competitive;
struct MatchPlan;

// The bombs of a mode that has them: planted at the scene's bomb sites (each used once before any
// is used again), how many are left, and the one whose zone the player stands in.
class DefuseBombs {
 public:
  // Gathers the sites and plants the plan's bombs.
  void Plant(engine::Runtime& rt, const MatchPlan& plan);
  void GatherSites(engine::Runtime& rt);
  // Plants `num` more bombs; none without a site or the bomb template.
  void CreateBombs(engine::Runtime& rt, int num);
  // The player walked into (or out of) `bomb`'s zone.
  void OnPlayerEnterArea(bool isEnter, C4Explosion_Competitive* bomb);
  bool PlayerInZone() const { return static_cast<bool>(_currentC4_defuse); }
  // Removes the bomb whose zone the player is in, through combat when it is installed.
  void DefuseBombInZone(engine::Runtime& rt);

  int Left() const { return _c4BombNum; }
  int AtStart() const { return _c4BombStartNum; }

 private:
  friend struct GameManagerTestAccess;

  std::string _c4DefusePointsTag{kC4DefusePointTag};
  std::vector<engine::Ref<engine::GameObject>> _c4DefusePointObjs;
  std::vector<engine::Ref<engine::GameObject>> _c4DefusePointObjs_Used;
  const engine::Template* _c4Explosion_CompetitivePrefab = nullptr;
  engine::Ref<engine::GameObject> _currentC4_defuse;  // the bomb whose zone the player is in
  int _c4BombNum = 1;
  int _c4BombStartNum = 1;
};

}  // namespace korvadine
