#pragma once

#include <functional>

#include "engine/object.h"

namespace kits {

class PlayerEventHub;

// Applies damage to the hub's health and starts Dead when it runs out.
class PlayerDamageHandler : public engine::Component {
 public:
  float maxHealth = 100;

  // Lowers health unless already dead; at zero or below starts Dead (once).
  void Damage(float amount);
  // Back to full health and out of Dead.
  void Revive();

  // Called with the amount after health was lowered, before Dead starts. Installed by the game.
  std::function<void(float)> onDamaged;

  // Spawns at full health.
  void Awake() override;

  PlayerEventHub* hub() const;
};

}  // namespace kits
