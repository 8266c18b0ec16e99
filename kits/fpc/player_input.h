#pragma once

#include "engine/math.h"
#include "engine/object.h"

namespace kits {

class PlayerEventHub;

// Turns the driver's presses into hub activities. The game closes the gate while menus, death
// screens or cut-ins own the screen.
class PlayerInput : public engine::Component {
 public:
  bool allowGameplayInput = true;
  engine::Vec2 mouseLookSensitivity{5, 5};  // horizontal, vertical

  bool AllowGameplayInput() const { return allowGameplayInput; }
  // Closing the gate also ends a held attack: its release would be ignored while closed.
  void SetAllowGameplayInput(bool allow);

  void SetMouseLookSensitivity(const engine::Vec2& sensitivity) { mouseLookSensitivity = sensitivity; }
  void SetHorizontalLookSensitivity(float value) { mouseLookSensitivity.x = value; }
  void SetVerticalLookSensitivity(float value) { mouseLookSensitivity.y = value; }

  // Both return whether the hub's Attack changed; false while the gate is closed.
  bool PressAttack();
  bool ReleaseAttack();

  // The hub on this object or the nearest parent; nullptr if there is none.
  PlayerEventHub* hub() const;
};

}  // namespace kits
