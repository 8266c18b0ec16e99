#include "game/combat/opponent_skill.h"

#include <algorithm>
#include <cmath>

#include "engine/navigation/nav_mesh_agent.h"
#include "game/match/match_plan.h"
#include "kits/creature_ai/zombie_body.h"
#include "kits/tactical_ai/ai_target.h"
#include "kits/tactical_ai/soldier_brain.h"

namespace korvadine {

float OpponentSkill::Scale(float atTop, int level) const {
  if (topLevel <= 1) return atTop;
  const float t = std::clamp(static_cast<float>(level - 1) / static_cast<float>(topLevel - 1), 0.0f, 1.0f);
  return 1 + (atTop - 1) * std::pow(t, std::max(curvePower, 0.0f));
}

void OpponentSkill::Awake() {
  level_ = MatchPlan::Running().level;
  damageScale_ = Scale(damageAtTop, level_);
  engine::GameObject& body = gameObject();
  if (auto* brain = body.GetComponentInChildren<kits::SoldierBrain>(true)) {
    const float reaction = Scale(reactionAtTop, level_);
    const float aim = Scale(aimErrorAtTop, level_);
    const float burst = Scale(burstAtTop, level_);
    brain->reactionTime *= reaction;
    brain->aimErrorMax *= aim;
    brain->aimErrorMin *= aim;
    brain->burstMin *= burst;
    brain->burstMax *= burst;
  }
  if (auto* sight = body.GetComponentInChildren<kits::AITarget>(true)) sight->sightRange *= Scale(sightAtTop, level_);
  if (auto* agent = body.GetComponentInChildren<engine::NavMeshAgent>(true)) agent->speed *= Scale(speedAtTop, level_);
  if (auto* zombie = body.GetComponentInChildren<kits::ZombieBody>(true)) zombie->attackDamage *= damageScale_;
}

}  // namespace korvadine
