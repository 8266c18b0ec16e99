#pragma once

#include "engine/math.h"
#include "engine/object.h"

namespace kits {

// Where a soldier points its gun, turned toward its target at a limited angular speed. High
// quality aiming (the player's setting) settles faster and strays less.
class AimRotation : public engine::Component {
 public:
  float angularSpeed = 240;  // degrees per second
  bool highQuality = false;

  // Turns the aim toward `direction` by at most angularSpeed × dt; answers the angle left (degrees).
  float TurnToward(const engine::Vec3& direction, float dt);
  const engine::Quat& aim() const { return aim_; }
  void SetAim(const engine::Quat& aim) { aim_ = aim; }

  void Awake() override;

 private:
  engine::Quat aim_{1, 0, 0, 0};
};

}  // namespace kits
