/*
 * Adds a random, fading x and y offset to the camera's local position each frame.
 */
#include "kits/fpc/camera_shake.h"

#include <algorithm>

#include "engine/runtime.h"

namespace kits {

void CameraShake::Shake(float strength) {
  if (strength <= 0) return;
  strength_ = std::min(maxStrength, strength_ + strength);
}

void CameraShake::LateUpdate() {
  // A leftover offset still needs one more pass to be removed after the strength reaches zero.
  if (strength_ <= 0 && offset_ == engine::Vec3(0)) return;
  strength_ = std::max(0.0f, strength_ - decay * static_cast<float>(runtime().time().deltaTime()));
  engine::Vec3 next{0, 0, 0};
  if (strength_ > 0) {
    engine::Random& random = runtime().random();
    next = engine::Vec3(random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), 0) * strength_;
  }
  engine::Transform& t = transform();
  // Taking the previous offset out first keeps shakes from accumulating and preserves movement
  // made by other code.
  t.SetLocalPosition(t.localPosition() - offset_ + next);
  offset_ = next;
}

}  // namespace kits
