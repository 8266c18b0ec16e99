#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/physics.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/runtime.h"

namespace engine {

// ---- rays, sweeps and overlaps ----

namespace {

using Entry = PhysicsWorld::Impl::Entry;

struct Filter {
  const PhysicsWorld::Impl* impl;
  LayerMask mask;
  QueryTriggers triggers;
  bool operator()(const btBroadphaseProxy* proxy) const {
    return impl->Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
  }
};

struct Hit {
  float fraction;
  Vec3 point;
  Vec3 normal;
  const Entry* entry;
};

// Where a ray (unit direction) enters one shape, solved exactly in the shape's own frame: rays
// are most of the game's queries, and a general convex cast per candidate costs microseconds.
// A ray that starts inside the shape does not hit it.
struct RayEntry {
  float distance;
  Vec3 normal;  // in the shape's frame
};

std::optional<RayEntry> RayIntoBox(const Vec3& o, const Vec3& d, const Vec3& half) {
  float enter = -kInfinity, exit = kInfinity;
  int axis = -1;
  float sign = 1;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < 1e-12f) {
      if (o[i] < -half[i] || o[i] > half[i]) return std::nullopt;
      continue;
    }
    float t0 = (-half[i] - o[i]) / d[i];
    float t1 = (half[i] - o[i]) / d[i];
    float s = -1;  // entering through the lower face
    if (t0 > t1) {
      std::swap(t0, t1);
      s = 1;
    }
    if (t0 > enter) {
      enter = t0;
      axis = i;
      sign = s;
    }
    exit = std::min(exit, t1);
    if (enter > exit) return std::nullopt;
  }
  if (axis < 0 || enter <= 0) return std::nullopt;
  Vec3 n(0);
  n[axis] = sign;
  return RayEntry{enter, n};
}

std::optional<RayEntry> RayIntoSphere(const Vec3& o, const Vec3& d, const Vec3& centre, float r) {
  const Vec3 oc = o - centre;
  const float c = glm::dot(oc, oc) - r * r;
  if (c <= 0) return std::nullopt;  // starts inside
  const float b = glm::dot(oc, d);
  const float h = b * b - c;
  if (b >= 0 || h < 0) return std::nullopt;
  const float t = -b - std::sqrt(h);
  return RayEntry{t, glm::normalize(oc + d * t)};
}

std::optional<RayEntry> RayIntoCapsule(const Vec3& o, const Vec3& d, float r, float height, int axis) {
  Vec3 a(0), b(0);
  const float halfSegment = std::max(0.0f, height * 0.5f - r);
  a[axis] = -halfSegment;
  b[axis] = halfSegment;
  const auto closestOnSegment = [&](const Vec3& p) {
    Vec3 q(0);
    q[axis] = std::clamp(p[axis], -halfSegment, halfSegment);
    return q;
  };
  const Vec3 toStart = o - closestOnSegment(o);
  if (glm::dot(toStart, toStart) <= r * r) return std::nullopt;  // starts inside
  std::optional<RayEntry> best;
  const auto keep = [&](std::optional<RayEntry> hit) {
    if (hit && (!best || hit->distance < best->distance)) best = hit;
  };
  // The side: the infinite cylinder, where the entry lies between the two caps.
  Vec3 dd = d, od = o;
  dd[axis] = 0;
  od[axis] = 0;
  const float qa = glm::dot(dd, dd);
  if (qa > 1e-12f) {
    const float qb = glm::dot(od, dd);
    const float qc = glm::dot(od, od) - r * r;
    const float h = qb * qb - qa * qc;
    if (h >= 0) {
      const float t = (-qb - std::sqrt(h)) / qa;
      const Vec3 p = o + d * t;
      if (t > 0 && p[axis] >= -halfSegment && p[axis] <= halfSegment) {
        Vec3 n = p;
        n[axis] = 0;
        keep(RayEntry{t, glm::normalize(n)});
      }
    }
  }
  keep(RayIntoSphere(o, d, a, r));
  keep(RayIntoSphere(o, d, b, r));
  return best;
}

// A sphere of radius `r` swept along a ray first touches a shape where the ray enters the shape
// grown by r: a sphere or capsule of radius + r, or a box with rounded edges (its faces pushed out
// by r, its edges capsules of radius r). The normal points from the shape towards the sphere's
// centre. A sphere that starts touching the shape does not hit it.
std::optional<RayEntry> SphereIntoBox(const Vec3& o, const Vec3& d, const Vec3& half, float r) {
  const Vec3 nearest = glm::clamp(o, -half, half);
  if (glm::dot(o - nearest, o - nearest) <= r * r) return std::nullopt;
  bool outside = false;
  for (int i = 0; i < 3; ++i) outside |= std::abs(o[i]) > half[i] + r;
  Vec3 at = o;  // where the sweep is inside the grown box's bounds
  if (outside) {
    const auto face = RayIntoBox(o, d, half + Vec3(r));
    if (!face) return std::nullopt;
    // Past the box's rim in at most one axis: a face, where the grown box is exact.
    at = o + d * face->distance;
    int beyond = 0;
    for (int i = 0; i < 3; ++i) beyond += std::abs(at[i]) > half[i];
    if (beyond <= 1) return face;
  }
  // Towards an edge or corner: inside the bounds the sweep can only meet the rounded parts of
  // the corner whose octant it is in, so its three edges as capsules (their ends the corner).
  std::optional<RayEntry> best;
  for (int axis = 0; axis < 3; ++axis) {
    Vec3 c(0);
    for (int i = 0; i < 3; ++i) {
      if (i != axis) c[i] = at[i] < 0 ? -half[i] : half[i];
    }
    const auto hit = RayIntoCapsule(o - c, d, r, 2 * half[axis] + 2 * r, axis);
    if (hit && (!best || hit->distance < best->distance)) best = hit;
  }
  return best;
}

std::optional<RayEntry> SphereInto(const ColliderShape& shape, const Vec3& o, const Vec3& d, float r) {
  switch (shape.kind) {
    case ColliderShape::Kind::Box: return SphereIntoBox(o, d, shape.size * 0.5f, r);
    case ColliderShape::Kind::Sphere: return RayIntoSphere(o, d, Vec3(0), shape.size.x + r);
    case ColliderShape::Kind::Capsule: return RayIntoCapsule(o, d, shape.size.x + r, shape.size.y + 2 * r, shape.axis);
  }
  return std::nullopt;
}

// A ray or a swept sphere through the broadphase: the nearest accepted collider it meets (ties
// to the earlier entry), or every one when not firstOnly. Each candidate is solved exactly in its
// own frame: a general convex cast per candidate costs microseconds.
struct RayHits final : btBroadphaseRayCallback {
  RayHits(Filter f, bool first, const Vec3& from, const Vec3& dir, float len, float sphere = 0)
      : filter(f), firstOnly(first), origin(from), direction(dir), length(len), radius(sphere) {
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = len;
  }
  Filter filter;
  bool firstOnly;
  Vec3 origin;
  Vec3 direction;
  float length;
  float radius;                // 0 for a ray
  std::vector<Hit> hits;       // when not firstOnly
  std::optional<Hit> nearest;  // when firstOnly: no allocation for the common query

  bool process(const btBroadphaseProxy* proxy) override {
    if (!filter(proxy)) return true;
    const Entry* e = PhysicsWorld::Impl::EntryOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (!e) return true;
    const Quat inverse = glm::inverse(e->rotation);
    const Vec3 centre = e->position + e->rotation * e->shape.center;
    const Vec3 o = inverse * (origin - centre);
    const Vec3 d = inverse * direction;
    std::optional<RayEntry> entry;
    if (radius > 0) {
      entry = SphereInto(e->shape, o, d, radius);
    } else {
      switch (e->shape.kind) {
        case ColliderShape::Kind::Box: entry = RayIntoBox(o, d, e->shape.size * 0.5f); break;
        case ColliderShape::Kind::Sphere: entry = RayIntoSphere(o, d, Vec3(0), e->shape.size.x); break;
        case ColliderShape::Kind::Capsule:
          entry = RayIntoCapsule(o, d, e->shape.size.x, e->shape.size.y, e->shape.axis);
          break;
      }
    }
    if (!entry || entry->distance > length) return true;
    const Vec3 normal = glm::normalize(e->rotation * entry->normal);
    // Where the sphere touches the shape; rays take theirs from the distance.
    const Vec3 point = radius > 0 ? centre + e->rotation * (o + d * entry->distance) - normal * radius : Vec3(0);
    const Hit h{entry->distance / length, point, normal, e};
    if (!firstOnly) {
      hits.push_back(h);
    } else if (!nearest || h.fraction < nearest->fraction ||
               (h.fraction == nearest->fraction && h.entry->serial < nearest->entry->serial)) {
      nearest = h;
    }
    return true;
  }
};

struct Overlaps final : btCollisionWorld::ContactResultCallback {
  Overlaps(Filter f, const btCollisionObject* q) : filter(f), probe(q) {}
  Filter filter;
  const btCollisionObject* probe;
  std::vector<const Entry*> found;
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter(proxy); }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    if (cp.getDistance() > 0) return 0;
    const btCollisionObject* other =
        w0->getCollisionObject() == probe ? w1->getCollisionObject() : w0->getCollisionObject();
    const Entry* e = PhysicsWorld::Impl::EntryOf(other);
    if (e && std::find(found.begin(), found.end(), e) == found.end()) found.push_back(e);
    return 0;
  }
};

bool ValidRay(const Vec3& direction, float maxDistance) {
  return std::isfinite(direction.x) && std::isfinite(direction.y) && std::isfinite(direction.z) &&
         glm::dot(direction, direction) > 1e-12f && maxDistance > 0 && !std::isnan(maxDistance);
}

}  // namespace

bool PhysicsWorld::Impl::Accepts(const btCollisionObject* o, LayerMask mask, QueryTriggers triggers) const {
  const Entry* e = EntryOf(o);
  if (!e) return false;
  if (triggers == QueryTriggers::Ignore && e->trigger) return false;
  return (mask >> e->collider->gameObject().layer()) & 1u;
}

std::vector<RaycastHit> PhysicsWorld::RayHitsOf(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                LayerMask mask, QueryTriggers triggers, bool firstOnly) {
  if (!ValidRay(direction, maxDistance)) return {};
  impl_->SyncForQuery();
  const Vec3 dir = glm::normalize(direction);
  const float length = std::min(maxDistance, Impl::kMaxQueryLength);
  const Vec3 to = origin + dir * length;
  RayHits cb(Filter{impl_.get(), mask, triggers}, firstOnly, origin, dir, length);
  impl_->world.getBroadphase()->rayTest(Impl::Bt(origin), Impl::Bt(to), cb);
  if (cb.nearest) cb.hits.assign(1, *cb.nearest);
  std::sort(cb.hits.begin(), cb.hits.end(), [](const Hit& x, const Hit& y) {
    return x.fraction != y.fraction ? x.fraction < y.fraction : x.entry->serial < y.entry->serial;
  });
  std::vector<RaycastHit> out;
  out.reserve(cb.hits.size());
  for (const Hit& h : cb.hits) {
    const float d = h.fraction * length;
    out.push_back({origin + dir * d, h.normal, d, h.entry->collider});
  }
  return out;
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                LayerMask mask, QueryTriggers triggers) {
  if (!ValidRay(direction, maxDistance)) return std::nullopt;
  impl_->SyncForQuery();
  const Vec3 dir = glm::normalize(direction);
  const float length = std::min(maxDistance, Impl::kMaxQueryLength);
  RayHits cb(Filter{impl_.get(), mask, triggers}, true, origin, dir, length);
  impl_->world.getBroadphase()->rayTest(Impl::Bt(origin), Impl::Bt(origin + dir * length), cb);
  if (!cb.nearest) return std::nullopt;
  const float d = cb.nearest->fraction * length;
  return RaycastHit{origin + dir * d, cb.nearest->normal, d, cb.nearest->entry->collider};
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 LayerMask mask, QueryTriggers triggers) {
  return RayHitsOf(origin, direction, maxDistance, mask, triggers, false);
}

std::optional<RaycastHit> PhysicsWorld::Linecast(const Vec3& from, const Vec3& to, LayerMask mask,
                                                 QueryTriggers triggers) {
  return Raycast(from, to - from, glm::length(to - from), mask, triggers);
}

std::optional<RaycastHit> PhysicsWorld::SphereCast(const Vec3& origin, float radius, const Vec3& direction,
                                                   float maxDistance, LayerMask mask, QueryTriggers triggers) {
  if (!ValidRay(direction, maxDistance) || !(radius > 0)) return std::nullopt;
  impl_->SyncForQuery();
  const Vec3 dir = glm::normalize(direction);
  const float length = std::min(maxDistance, Impl::kMaxQueryLength);
  RayHits cb(Filter{impl_.get(), mask, triggers}, true, origin, dir, length, radius);
  // The tree's boxes grown by the sphere's, so every shape the sweep can touch is a candidate.
  impl_->world.getBroadphase()->rayTest(Impl::Bt(origin), Impl::Bt(origin + dir * length), cb,
                                        btVector3(-radius, -radius, -radius), btVector3(radius, radius, radius));
  if (!cb.nearest) return std::nullopt;
  const Hit& h = *cb.nearest;
  return RaycastHit{h.point, h.normal, h.fraction * length, h.entry->collider};
}

std::vector<Collider*> PhysicsWorld::OverlapWith(btCollisionShape& shape, const Vec3& center, const Quat& rotation,
                                                 LayerMask mask, QueryTriggers triggers) {
  impl_->SyncForQuery();
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(btTransform(Impl::Bt(rotation), Impl::Bt(center)));
  Overlaps cb(Filter{impl_.get(), mask, triggers}, &probe);
  impl_->world.contactTest(&probe, cb);
  std::sort(cb.found.begin(), cb.found.end(), [](const Entry* x, const Entry* y) { return x->serial < y->serial; });
  std::vector<Collider*> out;
  out.reserve(cb.found.size());
  for (const Entry* e : cb.found) out.push_back(e->collider);
  return out;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& center, float radius, LayerMask mask,
                                                   QueryTriggers triggers) {
  if (!(radius > 0)) return {};
  btSphereShape sphere(radius);
  return OverlapWith(sphere, center, Quat(1, 0, 0, 0), mask, triggers);
}

std::vector<Collider*> PhysicsWorld::OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation,
                                                LayerMask mask, QueryTriggers triggers) {
  if (!(halfExtents.x > 0 && halfExtents.y > 0 && halfExtents.z > 0)) return {};
  btBoxShape box(Impl::Bt(halfExtents));
  return OverlapWith(box, center, glm::normalize(rotation), mask, triggers);
}

// ---- on the current runtime ----

namespace {
PhysicsWorld& Current() { return PhysicsWorld::Of(Runtime::Current()); }
}  // namespace

std::optional<RaycastHit> Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                                           QueryTriggers triggers) {
  return Current().Raycast(origin, direction, maxDistance, mask, triggers);
}
std::vector<RaycastHit> Physics::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                            LayerMask mask, QueryTriggers triggers) {
  return Current().RaycastAll(origin, direction, maxDistance, mask, triggers);
}
std::optional<RaycastHit> Physics::Linecast(const Vec3& from, const Vec3& to, LayerMask mask, QueryTriggers triggers) {
  return Current().Linecast(from, to, mask, triggers);
}
std::optional<RaycastHit> Physics::SphereCast(const Vec3& origin, float radius, const Vec3& direction,
                                              float maxDistance, LayerMask mask, QueryTriggers triggers) {
  return Current().SphereCast(origin, radius, direction, maxDistance, mask, triggers);
}
std::vector<Collider*> Physics::OverlapSphere(const Vec3& center, float radius, LayerMask mask,
                                              QueryTriggers triggers) {
  return Current().OverlapSphere(center, radius, mask, triggers);
}

}  // namespace engine
