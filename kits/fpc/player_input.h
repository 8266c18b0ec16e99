#pragma once

#include <cstdint>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ref.h"

namespace kits {

class PlayerEventHub;
class TouchButton;

// Turns the driver's presses into hub activities. The game closes the gate while menus, death
// screens or cut-ins own the screen. Each frame the weapon fires (hub Attack) while an attack
// button ("Attack", "Attack_Second") is held, PressAttack is in force, or the game's auto-attack
// hook says so, and stops when none of them holds.
class PlayerInput : public engine::Component {
 public:
  // The object the game and its drivers look the player up by.
  static constexpr const char* kObjectName = "Player";

  bool allowGameplayInput = true;
  engine::Vec2 mouseLookSensitivity{5, 5};  // horizontal, vertical

  bool AllowGameplayInput() const { return allowGameplayInput; }
  // Closing the gate also ends a held attack: its release would be ignored while closed.
  void SetAllowGameplayInput(bool allow);

  void SetMouseLookSensitivity(const engine::Vec2& sensitivity) { mouseLookSensitivity = sensitivity; }
  void SetHorizontalLookSensitivity(float value) { mouseLookSensitivity.x = value; }
  void SetVerticalLookSensitivity(float value) { mouseLookSensitivity.y = value; }

  // Both return whether the hub's Attack changed; false while the gate is closed. A press holds
  // until the release, like a held button.
  bool PressAttack();
  bool ReleaseAttack();

  // Whether the attack buttons, a press or the auto-attack hook want fire now.
  bool WantsFire() const;

  // The hub on this object or the nearest parent; nullptr if there is none.
  PlayerEventHub* hub() const;

  void Update() override;

 private:
  bool ButtonHeld() const;

  bool pressed_ = false;
  bool firing_ = false;  // Attack was started by this input's fire rule
  mutable engine::Ref<TouchButton> buttons_[2];
  mutable std::uint64_t buttonsLookedUpAt_ = 0;      // frame of the last lookup, 0 for never
  static constexpr std::uint64_t kLookupEvery = 30;  // frames between lookups of missing buttons
};

}  // namespace kits
