/*
 * Plants bombs at tagged sites and tracks how many are left and which one the player can defuse.
 * Plant sets up the sites, template and counts; zone events then set the current bomb, and
 * DefuseBombInZone acts on it. Combat is reached through CombatLink, which may not be installed.
 */
#include "game/match/defuse_bombs.h"

#include "engine/runtime.h"
#include "engine/template.h"
#include "game/core/resource_manager.h"
#include "game/match/combat_link.h"
#include "game/match/entry_points.h"
#include "game/match/match_plan.h"

namespace korvadine {

void DefuseBombs::Plant(engine::Runtime& rt, const MatchPlan& plan) {
  GatherSites(rt);
  // The sites and this template must be set before CreateBombs, which plants nothing without them.
  _c4Explosion_CompetitivePrefab = ResourceManager::GetInstance()->GetC4DefuseExplosion();
  // Both counts start equal; defusing lowers only _c4BombNum, so the starting number stays
  // available.
  _c4BombStartNum = _c4BombNum = plan.bombCount;
  CreateBombs(rt, _c4BombNum);
}

void DefuseBombs::GatherSites(engine::Runtime& rt) {
  _c4DefusePointObjs.clear();
  _c4DefusePointObjs_Used.clear();
  for (engine::GameObject* site : rt.FindGameObjectsWithTag(_c4DefusePointsTag)) _c4DefusePointObjs.emplace_back(site);
}

void DefuseBombs::CreateBombs(engine::Runtime& rt, int num) {
  if ((_c4DefusePointObjs.empty() && _c4DefusePointObjs_Used.empty()) || !_c4Explosion_CompetitivePrefab) return;
  for (int i = 0; i < num; ++i) {
    const engine::Ref<engine::GameObject> site =
        TakeEntryPoint(rt.random(), _c4DefusePointObjs, _c4DefusePointObjs_Used);
    if (!site) continue;
    engine::GameObject* bomb = rt.Instantiate(*_c4Explosion_CompetitivePrefab, &site->transform());
    engine::Transform& t = bomb->transform();
    // These are local values: zero position puts the bomb at its parent's origin, and the scale of
    // 4 multiplies the parent's own.
    t.SetLocalScale({4, 4, 4});
    t.SetLocalRotation(engine::Quat(1, 0, 0, 0));
    t.SetLocalPosition({0, 0, 0});
  }
}

void DefuseBombs::OnPlayerEnterArea(bool isEnter, C4Explosion_Competitive* bomb) {
  if (!isEnter) {
    _currentC4_defuse = {};
    return;
  }
  CombatLink* link = CombatLink::Installed();
  // Stays empty when no link is installed or the link finds no bomb object, and PlayerInZone is
  // then false.
  _currentC4_defuse = link ? link->BombObject(bomb) : nullptr;
}

void DefuseBombs::DefuseBombInZone(engine::Runtime& rt) {
  if (!_currentC4_defuse) return;
  --_c4BombNum;
  if (CombatLink* link = CombatLink::Installed()) {
    link->DestroyC4Bomb(*_currentC4_defuse);
  } else {
    rt.Destroy(_currentC4_defuse.get());
  }
  // Cleared at once, so a second call before the next zone event returns early and does not lower
  // the count again.
  _currentC4_defuse = {};
}

}  // namespace korvadine
