/*
 * Stores the latest drag while held, replacing the previous one, not adding.
 */
#include "kits/touch/touch_pad.h"

namespace kits {

void TouchPad::Drag(const engine::Vec2& delta) {
  if (isHeld()) axis = delta;
}

}  // namespace kits
