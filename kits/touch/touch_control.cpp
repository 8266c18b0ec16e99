#include "kits/touch/touch_control.h"

namespace kits {

namespace {
// Copied first: a listener may change the list it is in.
void Fire(std::vector<std::function<void()>> callbacks) {
  for (const auto& callback : callbacks) {
    if (callback) callback();
  }
}
}  // namespace

void TouchControl::Activate() { gameObject().SetActive(true); }

void TouchControl::Deactivate() { gameObject().SetActive(false); }

void TouchControl::TouchDown() {
  if (held_ || !isActiveAndEnabled()) return;
  held_ = true;
  OnPressed();
  Fire(onDown);
}

void TouchControl::TouchMove(bool insideControl) {
  if (held_ && !insideControl && !keepTrackingOutside) Release();
}

void TouchControl::TouchUp() { Release(); }

void TouchControl::OnDisable() { Release(); }

void TouchControl::Release() {
  if (!held_) return;
  held_ = false;
  OnReleased();
  Fire(onUp);
}

}  // namespace kits
