/*
 * Turns a stored aim toward a direction in steps capped by angular speed.
 */
#include "kits/tactical_ai/aim_rotation.h"

#include <algorithm>
#include <cmath>

namespace kits {

void AimRotation::Awake() { aim_ = transform().rotation(); }

float AimRotation::TurnToward(const engine::Vec3& direction, float dt) {
  if (glm::length(direction) < 1e-5f) return 0;
  const engine::Quat want = engine::LookRotation(direction);
  // A quaternion and its negative are the same rotation, hence abs; min keeps rounding from
  // pushing acos out of its domain.
  const float cosHalf = std::min(std::abs(glm::dot(aim_, want)), 1.0f);
  const float angle = glm::degrees(2.0f * std::acos(cosHalf));
  const float step = std::max(angularSpeed, 0.0f) * dt;
  if (angle <= step || angle < 1e-3f) {
    aim_ = want;
    return 0;
  }
  aim_ = glm::normalize(glm::slerp(aim_, want, step / angle));
  return angle - step;
}

}  // namespace kits
