#pragma once

#include "kits/touch/touch_control.h"

namespace kits {

// A fire button. A press or release between frames is seen by every Update of the next frame;
// this button's LateUpdate clears the edge flags.
class TouchButton : public TouchControl {
 public:
  static constexpr const char* kAttackName = "Attack";
  static constexpr const char* kAttackSecondName = "Attack_Second";

  bool pressedThisFrame = false;
  bool releasedThisFrame = false;

  void LateUpdate() override;
  // Edges from before the button was hidden are stale once it shows again.
  void OnEnable() override;

 protected:
  void OnPressed() override { pressedThisFrame = true; }
  void OnReleased() override { releasedThisFrame = true; }
};

}  // namespace kits
