#pragma once

#include "engine/math.h"
#include "kits/touch/touch_control.h"

namespace kits {

// The walk stick: a direction of length at most 1 while held.
class Joystick : public TouchControl {
 public:
  static constexpr const char* kObjectName = "WalkController";

  engine::Vec2 axis{0, 0};

  // Ignored unless held; longer than 1 is scaled back onto the unit circle.
  void Push(const engine::Vec2& direction);

 protected:
  void OnReleased() override { axis = {0, 0}; }
};

}  // namespace kits
