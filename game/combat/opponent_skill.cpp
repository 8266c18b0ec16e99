/*
 * Fits a body's strength to the running match's level. ShareAt reads the level's place on the
 * curve, Scale turns that share into a factor, and Awake multiplies the values of whichever parts
 * the body has. They are changed in place, so a second pass would scale them again.
 */
#include "game/combat/opponent_skill.h"

#include "engine/navigation/nav_mesh_agent.h"
#include "game/match/match_plan.h"
#include "kits/creature_ai/zombie_body.h"
#include "kits/tactical_ai/ai_target.h"
#include "kits/tactical_ai/soldier_brain.h"

namespace korvadine {

float OpponentSkill::ShareAt(int level) const {
  if (levelCurve.empty()) return 0;
  const auto x = static_cast<float>(level);
  if (x <= levelCurve.front().x) return levelCurve.front().y;
  for (std::size_t i = 1; i < levelCurve.size(); ++i) {
    const engine::Vec2 a = levelCurve[i - 1], b = levelCurve[i];
    // Needs points in rising x order. Between (1, 0) and (11, 1), level 6 gives a share of 0.5, so
    // an atTop of 3 becomes a factor of 2.
    if (x <= b.x) return b.x > a.x ? a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x) : b.y;
  }
  return levelCurve.back().y;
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
