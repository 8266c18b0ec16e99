#pragma once

#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;

// Left-handed world: +X right, +Y up, +Z forward.
inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kForward{0, 0, 1};

// Length on the ground plane, height ignored.
inline float LengthXZ(const Vec3& v) { return std::hypot(v.x, v.z); }

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(const Color&, const Color&) = default;
};

// Euler angles in degrees, applied Z, then X, then Y.
Quat QuatFromEuler(const Vec3& degrees);
Vec3 EulerFromQuat(const Quat& q);
// Rotation whose forward (+Z) points along `forward`, with `up` as the up hint.
Quat LookRotation(const Vec3& forward, const Vec3& up = kUp);
Quat AngleAxis(float degrees, const Vec3& axis);

}  // namespace engine
