/*
 * Turns damage and direct health changes into either a `damaged` notice or a single death, after
 * which neither call changes anything.
 */
#include "kits/tactical_ai/soldier_health.h"

#include "engine/navigation/nav_mesh_agent.h"
#include "engine/runtime.h"
#include "kits/tactical_ai/ai_gun.h"
#include "kits/tactical_ai/ai_target.h"
#include "kits/tactical_ai/soldier_brain.h"
#include "kits/tactical_ai/tactical_ai_hooks.h"

namespace kits {

float SoldierHealth::Damage(float amount) {
  // Written as !(amount > 0) so that NaN is turned away along with zero and negative amounts.
  if (dead_ || !(amount > 0)) return health;
  health -= amount;
  if (health <= 0) {
    Die();
  } else {
    damaged.Invoke(*this, amount);
  }
  return health;
}

void SoldierHealth::SetHealth(float value) {
  if (dead_) return;
  health = value;
  // A killing value leaves maxHealth as it was.
  if (value > 0) maxHealth = value;
  if (health <= 0) Die();
}

void SoldierHealth::Die() {
  // Set before any listener runs, so a Damage call made from inside `died` returns at its guard
  // instead of dying again.
  dead_ = true;
  health = 0;
  engine::GameObject& body = gameObject();
  if (auto* brain = body.GetComponentInChildren<SoldierBrain>(true)) brain->SetEnabled(false);
  if (auto* sight = body.GetComponentInChildren<AITarget>(true)) sight->SetEnabled(false);
  if (auto* agent = body.GetComponentInChildren<engine::NavMeshAgent>(true)) agent->SetEnabled(false);
  if (auto* gun = body.GetComponentInChildren<AIGun>(true)) gun->SetEnabled(false);
  // The game's hook may destroy the body; keep it from running after a listener already did.
  const engine::Ref<SoldierHealth> self(this);
  died.Invoke(*this);
  if (self) TacticalAiHooksOf(runtime()).Died(*this);
}

}  // namespace kits
