#pragma once

#include <cstdint>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;

// A world-space axis-aligned box.
struct Bounds {
  Vec3 center{0, 0, 0};
  Vec3 extents{0, 0, 0};  // half the size

  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  Vec3 size() const { return extents * 2.0f; }
  bool Contains(const Vec3& p) const;
  bool Intersects(const Bounds& other) const;
  static Bounds FromMinMax(const Vec3& min, const Vec3& max);
};

// What a collider's shape is once its object's scale is applied; the world compares it to spot
// edits. `center` is the offset from the object's pivot in its rotated (unscaled) frame.
struct ColliderShape {
  enum class Kind : std::uint8_t { Sphere, Box, Capsule };
  Kind kind = Kind::Sphere;
  Vec3 center{0, 0, 0};
  Vec3 size{0, 0, 0};  // box: full size; sphere: (radius, 0, 0); capsule: (radius, total height, 0)
  int axis = 1;        // capsule: 0 = X, 1 = Y, 2 = Z
  friend bool operator==(const ColliderShape&, const ColliderShape&) = default;
};

// A solid or trigger volume on its object's layer. It is in the physics world while it is
// enabled and its object active; it follows the object's world transform. A collider on an
// object flagged static is static geometry; one under a Rigidbody (on its object or above)
// moves with that body. Contacts follow the common engine model: a trigger reports contacts with
// any collider that has a Rigidbody, or when it has one itself (kinematic ones included: they
// stand for characters and agents); two solids report a collision only when one side is a dynamic
// (not kinematic) body.
class Collider : public Component {
 public:
  Vec3 center{0, 0, 0};  // in the object's local space
  bool isTrigger = false;

  // World-space box around the shape as it stands now (read from the transform, not the world).
  Bounds bounds() const;
  // The Rigidbody this collider moves with, if any (its own object's, else the nearest above).
  Rigidbody* attachedRigidbody() const;
  virtual ColliderShape WorldShape() const = 0;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  Collider() = default;

 private:
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;  // set while the collider is in a world
  std::uint32_t slot_ = 0;
};

class SphereCollider final : public Collider {
 public:
  float radius = 0.5f;
  ColliderShape WorldShape() const override;
};

class BoxCollider final : public Collider {
 public:
  Vec3 size{1, 1, 1};
  ColliderShape WorldShape() const override;
};

class CapsuleCollider final : public Collider {
 public:
  float radius = 0.5f;
  float height = 2;   // end to end, caps included; never less than 2 × radius
  int direction = 1;  // the long axis: 0 = X, 1 = Y, 2 = Z
  ColliderShape WorldShape() const override;
};

// Makes the colliders on its object and below it a body. A kinematic body is moved by its
// transform (controllers, agents); a dynamic one is moved by the simulation and writes its pose
// back after each fixed step.
class Rigidbody final : public Component {
 public:
  bool isKinematic = false;
  bool useGravity = false;
  float mass = 1;

  // Dynamic bodies only; a kinematic body reads zero.
  Vec3 velocity() const { return isKinematic ? Vec3(0) : velocity_; }
  void SetVelocity(const Vec3& v);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend class Collider;
  Vec3 velocity_{0, 0, 0};
  bool velocitySet_ = false;  // handed to the simulation at the next sync
  bool inWorld_ = false;      // between OnEnable and OnDisable
};

// What OnCollisionEnter hears about the other side.
struct Collision {
  Collider* collider = nullptr;    // the other side's collider
  Rigidbody* rigidbody = nullptr;  // its body, if any
  Vec3 point{0, 0, 0};             // a contact point in world space
  Vec3 normal{0, 0, 0};            // from the other side towards this one
  Vec3 relativeVelocity{0, 0, 0};  // the other side's velocity minus this one's
  GameObject& gameObject() const { return collider->gameObject(); }
  Transform& transform() const { return collider->transform(); }
};

// Registers the collider and body types with their fields; the app calls it with the other
// registrations.
void RegisterPhysicsTypes();

}  // namespace engine
