/*
 * Keeps the stick's axis within length 1, so (3, 4) becomes (0.6, 0.8).
 */
#include "kits/touch/joystick.h"

namespace kits {

void Joystick::Push(const engine::Vec2& direction) {
  if (!isHeld()) return;
  const float length = glm::length(direction);
  axis = length > 1 ? direction / length : direction;
}

}  // namespace kits
