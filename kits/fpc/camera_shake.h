#pragma once

#include "engine/math.h"
#include "engine/object.h"

namespace kits {

// Shakes the camera's local position by a strength that decays over game time. Headless: the
// offset is computed and applied so presenters and tests can read it.
class CameraShake : public engine::Component {
 public:
  float decay = 0.2f;  // strength lost per second
  float maxStrength = 0.1f;

  // Adds to the current strength (capped at maxStrength).
  void Shake(float strength);
  float strength() const { return strength_; }
  const engine::Vec3& offset() const { return offset_; }

  void LateUpdate() override;

 private:
  float strength_ = 0;
  engine::Vec3 offset_{0, 0, 0};  // applied on top of the authored local position
};

}  // namespace kits
