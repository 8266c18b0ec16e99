#pragma once

#include "engine/listeners.h"
#include "engine/object.h"

namespace kits {

// A soldier's health. At 0 the body runs its own dying behaviour once: its brain, sight, agent
// and gun stop, `died` runs and then the game's died hook.
class SoldierHealth : public engine::Component {
 public:
  float maxHealth = 100;
  float health = 100;

  // Lowers health by `amount` and answers what is left; does nothing once dead.
  float Damage(float amount);
  float GetHealth() const { return health; }
  // Sets the current and the full health (spawning gives each soldier the match's value); 0 or
  // less kills.
  void SetHealth(float value);
  bool dead() const { return dead_; }

  // Listeners hold an owner, so none runs after its owner is gone.
  engine::Listeners<SoldierHealth&, float> damaged;  // health left above 0, with the amount
  engine::Listeners<SoldierHealth&> died;

 private:
  void Die();

  bool dead_ = false;
};

}  // namespace kits
