/*
 * Resets both edge flags when a frame ends and when the button is enabled.
 */
#include "kits/touch/touch_button.h"

namespace kits {

void TouchButton::LateUpdate() {
  pressedThisFrame = false;
  releasedThisFrame = false;
}

void TouchButton::OnEnable() {
  pressedThisFrame = false;
  releasedThisFrame = false;
}

}  // namespace kits
