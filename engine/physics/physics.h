#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "engine/math.h"
#include "engine/physics/collider.h"
#include "engine/system.h"

class btCollisionShape;

namespace engine {

class Runtime;

// Bit n set = layer n is hit.
using LayerMask = std::uint32_t;
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
// Every layer but 2, the one kept out of queries that do not name a mask.
inline constexpr LayerMask kDefaultRaycastLayers = ~(1u << 2);
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Whether a query reports trigger colliders.
enum class QueryTriggers : std::uint8_t { Collide, Ignore };

struct RaycastHit {
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 0, 0};
  float distance = 0;
  Collider* collider = nullptr;  // for the duration of the call that got the hit
  Transform& transform() const { return collider->transform(); }
  Rigidbody* rigidbody() const { return collider->attachedRigidbody(); }
};

// The physics of one runtime: the collision world, its queries and the contact callbacks. Made
// by the first collider that enters it. Queries see a collider not flagged static where its
// transform stands when the query runs; a static one moved later, and an edit of a collider's
// size, scale or trigger flag, are seen from the next fixed step (a collider just added is seen
// with the fields set after adding it). Contacts are found in each fixed step and delivered after
// it, so handlers may destroy or spawn. A ray or sweep that starts inside a collider does not hit
// it.
class PhysicsWorld final : public System {
 public:
  explicit PhysicsWorld(Runtime& runtime);
  ~PhysicsWorld() override;

  static PhysicsWorld& Of(Runtime& runtime);
  // The runtime's world, or null before the first collider made it.
  static PhysicsWorld* Find(Runtime& runtime);

  std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                                    LayerMask mask = kDefaultRaycastLayers,
                                    QueryTriggers triggers = QueryTriggers::Collide);
  // Every collider the ray crosses (one hit each), nearest first.
  std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                                     LayerMask mask = kDefaultRaycastLayers,
                                     QueryTriggers triggers = QueryTriggers::Collide);
  std::optional<RaycastHit> Linecast(const Vec3& from, const Vec3& to, LayerMask mask = kDefaultRaycastLayers,
                                     QueryTriggers triggers = QueryTriggers::Collide);
  // The first collider a sphere of `radius` swept along the ray touches; the hit point is on
  // that collider, the distance is how far the sphere's centre travelled.
  std::optional<RaycastHit> SphereCast(const Vec3& origin, float radius, const Vec3& direction,
                                       float maxDistance = kInfinity, LayerMask mask = kDefaultRaycastLayers,
                                       QueryTriggers triggers = QueryTriggers::Collide);
  // Colliders touching or inside the sphere, in the order they entered the world.
  std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, LayerMask mask = kAllLayers,
                                       QueryTriggers triggers = QueryTriggers::Collide);
  // The same for an oriented box (`halfExtents` along the rotated axes).
  std::vector<Collider*> OverlapBox(const Vec3& center, const Vec3& halfExtents,
                                    const Quat& rotation = Quat(1, 0, 0, 0), LayerMask mask = kAllLayers,
                                    QueryTriggers triggers = QueryTriggers::Collide);

  // Colliders in the world now, in the order they entered it.
  std::vector<Collider*> Colliders() const;
  std::size_t colliderCount() const;

  void FixedStep() override;

  struct Impl;

 private:
  friend class Collider;
  friend class Rigidbody;
  std::vector<RaycastHit> RayHitsOf(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                                    QueryTriggers triggers, bool firstOnly);
  std::vector<Collider*> OverlapWith(btCollisionShape& shape, const Vec3& center, const Quat& rotation, LayerMask mask,
                                     QueryTriggers triggers);
  void Add(Collider& collider);
  void Remove(Collider& collider);
  // Re-reads which body each collider under `object` belongs to.
  void BodyChanged(GameObject& object);

  std::unique_ptr<Impl> impl_;
};

// The queries on the current runtime, for game code.
struct Physics {
  static std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                                           LayerMask mask = kDefaultRaycastLayers,
                                           QueryTriggers triggers = QueryTriggers::Collide);
  static std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                                            LayerMask mask = kDefaultRaycastLayers,
                                            QueryTriggers triggers = QueryTriggers::Collide);
  static std::optional<RaycastHit> Linecast(const Vec3& from, const Vec3& to, LayerMask mask = kDefaultRaycastLayers,
                                            QueryTriggers triggers = QueryTriggers::Collide);
  static std::optional<RaycastHit> SphereCast(const Vec3& origin, float radius, const Vec3& direction,
                                              float maxDistance = kInfinity, LayerMask mask = kDefaultRaycastLayers,
                                              QueryTriggers triggers = QueryTriggers::Collide);
  static std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, LayerMask mask = kAllLayers,
                                              QueryTriggers triggers = QueryTriggers::Collide);
};

}  // namespace engine
