/*
 * Tracks one finger's hold: lifting, sliding out and disabling all end in Release, which acts once
 * per hold.
 */
#include "kits/touch/touch_control.h"

namespace kits {

void TouchControl::Activate() { gameObject().SetActive(true); }

void TouchControl::Deactivate() { gameObject().SetActive(false); }

void TouchControl::TouchDown() {
  if (held_ || !isActiveAndEnabled()) return;
  held_ = true;
  OnPressed();
  onDown.Invoke();
}

void TouchControl::TouchMove(bool insideControl) {
  if (held_ && !insideControl && !keepTrackingOutside) Release();
}

void TouchControl::TouchUp() { Release(); }

void TouchControl::OnDisable() { Release(); }

void TouchControl::Release() {
  if (!held_) return;
  // Cleared before the callbacks, so a listener that deactivates the control re-enters Release and
  // returns at once.
  held_ = false;
  OnReleased();
  onUp.Invoke();
}

}  // namespace kits
