#pragma once

#include "engine/math.h"
#include "kits/touch/touch_control.h"

namespace kits {

// The look area: reports the finger's drag while it is held.
class TouchPad : public TouchControl {
 public:
  static constexpr const char* kObjectName = "LookPad";

  engine::Vec2 axis{0, 0};

  // Ignored unless held.
  void Drag(const engine::Vec2& delta);

 protected:
  void OnReleased() override { axis = {0, 0}; }
};

}  // namespace kits
