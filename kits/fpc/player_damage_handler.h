#pragma once

#include <cstdint>

#include "engine/object.h"
#include "engine/routine.h"

namespace kits {

class DeathAnswer;
class PlayerEventHub;

// The player's health. Damage goes through the game's damage/revival hook: when health runs out
// the game may answer later (a revival offer) and the kit's death waits for that answer. The
// death itself starts the hub's Dead, at once or after a random delay in
// [minDeathDelay, maxDeathDelay] drawn from the runtime's seeded generator.
class PlayerDamageHandler : public engine::Component {
 public:
  float maxHealth = 100;
  float minDeathDelay = 0;
  float maxDeathDelay = 0;

  float CurrentHealth() const;
  float MaxHealth() const { return maxHealth; }
  // Ignored while disabled or with health at 0 or less. Health = min(health − amount, maximum);
  // at 0 or less the hook decides (see FpcHooks::PlayerHealthGone).
  void Damage(float amount);
  // Sets health (capped at the maximum); a death that is waiting is called off when above 0.
  void SetHealth(float value);
  // Back to full health and out of Dead.
  void Revive();
  // The kit's death: now, or after the random delay when one is set.
  void Die();

  bool deathPending() const { return answerToken_ != 0 || delayedDeath_.valid(); }

  void Awake() override;

  PlayerEventHub* hub() const;

 private:
  friend class DeathAnswer;
  void Answer(std::uint64_t token, bool revived);
  void DieNow();
  void CallOffDeath();

  std::uint64_t answerToken_ = 0;  // the reply the handler waits for; 0 when none
  std::uint64_t nextToken_ = 1;
  engine::RoutineHandle delayedDeath_;
};

}  // namespace kits
