/*
 * Turns collider fields and the object's transform into a scaled shape, and that shape into a
 * world-space box. Each WorldShape applies scale only, leaving rotation and position to bounds().
 * Enabling or disabling a collider moves it in or out of the PhysicsWorld, while a Rigidbody sets
 * its inWorld_ flag, which attachedRigidbody() reads, and then reports the change to the world.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/physics.h"
#include "engine/types.h"

namespace engine {

namespace {

float MaxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

}  // namespace

bool Bounds::Contains(const Vec3& p) const {
  const Vec3 d = glm::abs(p - center);
  return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

bool Bounds::Intersects(const Bounds& other) const {
  const Vec3 d = glm::abs(other.center - center);
  const Vec3 reach = extents + other.extents;
  // Boxes that merely touch count as intersecting.
  return d.x <= reach.x && d.y <= reach.y && d.z <= reach.z;
}

Bounds Bounds::FromMinMax(const Vec3& min, const Vec3& max) { return {(min + max) * 0.5f, (max - min) * 0.5f}; }

// ---- colliders ----

Bounds Collider::bounds() const {
  const ColliderShape s = WorldShape();
  const Quat rot = transform().rotation();
  // s.center is already scaled, so only rotation and position are applied here; a full transform
  // would scale it twice.
  const Vec3 c = transform().position() + rot * s.center;
  switch (s.kind) {
    case ColliderShape::Kind::Sphere: return {c, Vec3(s.size.x)};
    case ColliderShape::Kind::Box: {
      // The box's half axes projected on the world axes.
      const glm::mat3 r = glm::mat3_cast(rot);
      const Vec3 half = s.size * 0.5f;
      Vec3 e(0);
      // Column r[axis] is the box's local axis in world space. A 2×2×2 box turned 45° about Y gets
      // extents of about (1.41, 1, 1.41).
      for (int axis = 0; axis < 3; ++axis) e += glm::abs(r[axis]) * half[axis];
      return {c, e};
    }
    case ColliderShape::Kind::Capsule: {
      Vec3 local(0);
      // Half the segment between the cap centres; WorldShape keeps the height at 2 × radius or
      // more, so it is never negative.
      local[s.axis] = s.size.y * 0.5f - s.size.x;
      return {c, glm::abs(rot * local) + Vec3(s.size.x)};
    }
  }
  return {c, Vec3(0)};
}

Rigidbody* Collider::attachedRigidbody() const {
  for (const Transform* t = &transform(); t; t = t->parent()) {
    for (Rigidbody* rb : t->gameObject().GetComponents<Rigidbody>()) {
      // A disabled body is passed over, and the search goes on upwards.
      if (rb->inWorld_) return rb;
    }
  }
  return nullptr;
}

void Collider::OnEnable() { PhysicsWorld::Of(runtime()).Add(*this); }

void Collider::OnDisable() {
  if (world_) world_->Remove(*this);
}

ColliderShape SphereCollider::WorldShape() const {
  const Vec3 s = transform().lossyScale();
  // A sphere cannot stretch, so the largest axis scale wins: scale (1, -3, 2) with radius 0.5
  // gives 1.5.
  const float scale = std::max(MaxAbs(s.x, s.y), std::fabs(s.z));
  return {ColliderShape::Kind::Sphere, center * s, Vec3(std::fabs(radius) * scale, 0, 0), 1};
}

ColliderShape BoxCollider::WorldShape() const {
  const Vec3 s = transform().lossyScale();
  return {ColliderShape::Kind::Box, center * s, glm::abs(size * s), 1};
}

ColliderShape CapsuleCollider::WorldShape() const {
  const Vec3 s = transform().lossyScale();
  const int axis = std::clamp(direction, 0, 2);
  const float across = MaxAbs(s[(axis + 1) % 3], s[(axis + 2) % 3]);
  const float r = std::fabs(radius) * across;
  // With direction 1, radius 0.5, height 2 and scale (2, 3, 1), r is 1 and h is 6.
  const float h = std::max(std::fabs(height * s[axis]), 2 * r);
  return {ColliderShape::Kind::Capsule, center * s, Vec3(r, h, 0), axis};
}

// ---- rigid bodies ----

void Rigidbody::SetVelocity(const Vec3& v) {
  velocity_ = v;
  velocitySet_ = true;
}

void Rigidbody::OnEnable() {
  inWorld_ = true;
  // The flag must change first, since attachedRigidbody() depends on it. Find, unlike Of, creates
  // no world for a body without colliders.
  if (PhysicsWorld* world = PhysicsWorld::Find(runtime())) world->BodyChanged(gameObject());
}

void Rigidbody::OnDisable() {
  inWorld_ = false;
  if (PhysicsWorld* world = PhysicsWorld::Find(runtime())) world->BodyChanged(gameObject());
}

void RegisterPhysicsTypes() {
  auto& r = TypeRegistry::Get();
  r.Component<SphereCollider>("SphereCollider")
      .Field("center", &SphereCollider::center)
      .Field("isTrigger", &SphereCollider::isTrigger)
      .Field("radius", &SphereCollider::radius);
  r.Component<BoxCollider>("BoxCollider")
      .Field("center", &BoxCollider::center)
      .Field("isTrigger", &BoxCollider::isTrigger)
      .Field("size", &BoxCollider::size);
  r.Component<CapsuleCollider>("CapsuleCollider")
      .Field("center", &CapsuleCollider::center)
      .Field("isTrigger", &CapsuleCollider::isTrigger)
      .Field("radius", &CapsuleCollider::radius)
      .Field("height", &CapsuleCollider::height)
      .Field("direction", &CapsuleCollider::direction);
  r.Component<Rigidbody>("Rigidbody")
      .Field("isKinematic", &Rigidbody::isKinematic)
      .Field("useGravity", &Rigidbody::useGravity)
      .Field("mass", &Rigidbody::mass);
}

}  // namespace engine
