#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/physics.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/runtime.h"

namespace engine {

// ---- colliders and bodies ----

PhysicsWorld::Impl::Authored PhysicsWorld::Impl::AuthoredOf(const Collider& c, ColliderShape::Kind kind) {
  Authored a{c.center, Vec3(0), c.isTrigger};
  switch (kind) {
    case ColliderShape::Kind::Box: a.size = static_cast<const BoxCollider&>(c).size; break;
    case ColliderShape::Kind::Sphere: a.size.x = static_cast<const SphereCollider&>(c).radius; break;
    case ColliderShape::Kind::Capsule: {
      const auto& capsule = static_cast<const CapsuleCollider&>(c);
      a.size = Vec3(capsule.radius, capsule.height, static_cast<float>(capsule.direction));
      break;
    }
  }
  return a;
}

std::unique_ptr<btCollisionShape> PhysicsWorld::Impl::MakeShape(const ColliderShape& s) {
  switch (s.kind) {
    case ColliderShape::Kind::Sphere: return std::make_unique<btSphereShape>(std::max(s.size.x, kMinExtent));
    case ColliderShape::Kind::Box: {
      auto box = std::make_unique<btBoxShape>(Bt(glm::max(s.size * 0.5f, Vec3(kMinExtent))));
      // Bullet's default margin rounds corners by 4 cm; line-of-sight tests graze corners.
      box->setMargin(std::min(box->getMargin(), kBoxMargin));
      return box;
    }
    case ColliderShape::Kind::Capsule: {
      const float r = std::max(s.size.x, kMinExtent);
      const float cylinder = std::max(s.size.y - 2 * r, 0.0f);
      if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
      if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
      return std::make_unique<btCapsuleShape>(r, cylinder);
    }
  }
  return std::make_unique<btSphereShape>(kMinExtent);
}

PhysicsWorld::Impl::BodyKind PhysicsWorld::Impl::KindOf(const Collider& c, Rigidbody* rb) const {
  if (rb) return !rb->isKinematic && &rb->gameObject() == &c.gameObject() ? BodyKind::Dynamic : BodyKind::Kinematic;
  return c.gameObject().isStatic() ? BodyKind::Static : BodyKind::Plain;
}

btTransform PhysicsWorld::Impl::PoseOf(const Entry& e) const {
  return btTransform(Bt(e.rotation), Bt(e.position + e.rotation * e.shape.center));
}

// Taken after the pose was read, so the transform is fresh and any later move bumps its count.
void PhysicsWorld::Impl::Remember(Entry& e) {
  e.transformChanges = e.collider->transform().worldChanges();
  e.authored = AuthoredOf(*e.collider, e.shape.kind);
}

// A static entry needs its full sync only when something it was built from changed since.
bool PhysicsWorld::Impl::StaticChanged(const Entry& e) {
  const Collider& c = *e.collider;
  return c.transform().worldChanges() != e.transformChanges || !c.gameObject().isStatic() ||
         AuthoredOf(c, e.shape.kind) != e.authored;
}

void PhysicsWorld::Impl::Build(Entry& e) {
  Collider& c = *e.collider;
  e.body = c.attachedRigidbody();
  e.kind = KindOf(c, e.body.get());
  e.shape = c.WorldShape();
  e.position = c.transform().position();
  e.rotation = c.transform().rotation();
  e.trigger = c.isTrigger;
  Remember(e);
  e.btShape = MakeShape(e.shape);
  int flags = 0;
  if (e.kind == BodyKind::Dynamic) {
    const float mass = std::max(e.body->mass, 1e-3f);
    btVector3 inertia(0, 0, 0);
    e.btShape->calculateLocalInertia(mass, inertia);
    auto rb = std::make_unique<btRigidBody>(
        btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, e.btShape.get(), inertia));
    e.object = std::move(rb);
  } else {
    e.object = std::make_unique<btCollisionObject>();
    e.object->setCollisionShape(e.btShape.get());
    flags |=
        e.kind == BodyKind::Kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  }
  if (e.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  e.object->setCollisionFlags(e.object->getCollisionFlags() | flags);
  e.object->setUserPointer(&e);
  e.object->setWorldTransform(PoseOf(e));
  if (e.kind != BodyKind::Static) e.object->setActivationState(DISABLE_DEACTIVATION);
  const int group = IsBody(e.kind) ? btBroadphaseProxy::DefaultFilter : btBroadphaseProxy::StaticFilter;
  const int mask =
      IsBody(e.kind) ? btBroadphaseProxy::AllFilter : btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
  if (auto* rb = btRigidBody::upcast(e.object.get())) {
    world.addRigidBody(rb, group, mask);
    rb->setGravity(e.body->useGravity ? world.getGravity() : btVector3(0, 0, 0));
    rb->setLinearVelocity(Bt(e.body->velocity_));
    e.body->velocitySet_ = false;
  } else {
    world.addCollisionObject(e.object.get(), group, mask);
  }
}

void PhysicsWorld::Impl::Unbuild(Entry& e) {
  if (!e.object) return;
  if (auto* rb = btRigidBody::upcast(e.object.get())) {
    world.removeRigidBody(rb);
  } else {
    world.removeCollisionObject(e.object.get());
  }
  e.object.reset();
  e.btShape.reset();
}

// Keeps `movers` to the entries that are not static. Removal swaps the last one in, so a walk
// over movers that may remove goes backwards.
void PhysicsWorld::Impl::SetMover(Entry& e, bool mover) {
  const bool was = e.moverSlot != kNoSlot;
  if (mover == was) return;
  if (mover) {
    e.moverSlot = movers.size();
    movers.push_back(&e);
    return;
  }
  movers[e.moverSlot] = movers.back();
  movers[e.moverSlot]->moverSlot = e.moverSlot;
  movers.pop_back();
  e.moverSlot = kNoSlot;
}

void PhysicsWorld::Impl::Rebuild(Entry& e) {
  Unbuild(e);
  Build(e);
  SetMover(e, e.kind != BodyKind::Static);
}

// Brings one entry up to its collider: the pose always, the shape, trigger flag and kind when
// `full` (each fixed step, and for colliders just added).
void PhysicsWorld::Impl::Sync(Entry& e, bool full) {
  Collider& c = *e.collider;
  if (full) {
    const BodyKind kind = KindOf(c, e.body.get());
    if (kind != e.kind || c.isTrigger != e.trigger || c.WorldShape() != e.shape) {
      Rebuild(e);
      world.updateSingleAabb(e.object.get());
      return;
    }
  }
  const Vec3 p = c.transform().position();
  const Quat q = c.transform().rotation();
  if (p != e.position || q != e.rotation) {
    e.position = p;
    e.rotation = q;
    e.object->setWorldTransform(PoseOf(e));
    if (auto* rb = btRigidBody::upcast(e.object.get())) rb->setInterpolationWorldTransform(PoseOf(e));
    world.updateSingleAabb(e.object.get());
  }
  if (full && e.kind == BodyKind::Static) Remember(e);
  if (e.kind == BodyKind::Dynamic && e.body->velocitySet_) {
    btRigidBody::upcast(e.object.get())->setLinearVelocity(Bt(e.body->velocity_));
    e.body->velocitySet_ = false;
  }
}

// Before a query: what moves is where its transform stands now. Shape edits wait for the
// fixed step, except on colliders added since it (their fields are set right after adding).
// Queries come in runs with nothing moved between them; the runtime's transform version says so.
void PhysicsWorld::Impl::SyncForQuery() {
  if (fresh.empty() && syncedVersion == runtime.transformVersion()) return;
  for (std::size_t i = movers.size(); i-- > 0;) Sync(*movers[i], false);
  for (Entry* e : fresh) Sync(*e, true);
  fresh.clear();
  syncedVersion = runtime.transformVersion();
}

// The fixed step's sync: every entry that is not static in full, and of the static geometry only
// what moved or was edited since it was last synced (most maps hold hundreds of static colliders
// and a handful of bodies). Walked in the store's order: Bullet's tree, and so the order its pairs
// and contacts come in, depends on the order of the updates.
void PhysicsWorld::Impl::SyncForStep() {
  for (auto& e : entries) {
    if (e->kind != BodyKind::Static || StaticChanged(*e)) Sync(*e, true);
  }
  fresh.clear();
  syncedVersion = runtime.transformVersion();
}

void PhysicsWorld::Impl::WriteBackDynamic() {
  for (Entry* e : movers) {
    if (e->kind != BodyKind::Dynamic || !e->body) continue;
    auto* rb = btRigidBody::upcast(e->object.get());
    const btTransform& t = rb->getWorldTransform();
    const Quat q = Gl(t.getRotation());
    Transform& tr = e->collider->transform();
    tr.SetRotation(q);
    tr.SetPosition(Gl(t.getOrigin()) - q * e->shape.center);
    e->position = tr.position();
    e->rotation = tr.rotation();
    e->body->velocity_ = Gl(rb->getLinearVelocity());
  }
}

// ---- the system ----

PhysicsWorld::PhysicsWorld(Runtime& runtime) : impl_(std::make_unique<Impl>(runtime)) {}

PhysicsWorld::~PhysicsWorld() {
  for (auto& e : impl_->entries) e->collider->world_ = nullptr;
}

PhysicsWorld& PhysicsWorld::Of(Runtime& runtime) { return runtime.GetOrCreate<PhysicsWorld>(); }

PhysicsWorld* PhysicsWorld::Find(Runtime& runtime) { return runtime.System<PhysicsWorld>(); }

void PhysicsWorld::Add(Collider& collider) {
  if (collider.world_) return;
  auto e = std::make_unique<Impl::Entry>();
  e->collider = &collider;
  e->serial = impl_->nextSerial++;
  impl_->Rebuild(*e);
  impl_->fresh.push_back(e.get());
  collider.world_ = this;
  collider.slot_ = static_cast<std::uint32_t>(impl_->entries.size());
  impl_->entries.push_back(std::move(e));
}

void PhysicsWorld::Remove(Collider& collider) {
  if (collider.world_ != this) return;
  auto& entries = impl_->entries;
  const std::uint32_t slot = collider.slot_;
  Impl::Entry* e = entries[slot].get();
  // Out of the world and its pairs settled before any handler runs, so nothing a handler does
  // can raise them again.
  std::vector<Impl::Pair> owed;
  for (auto it = impl_->pairs.begin(); it != impl_->pairs.end();) {
    if (it->second.a == e || it->second.b == e) {
      if (it->second.trigger) owed.push_back(it->second);
      it = impl_->pairs.erase(it);
    } else {
      ++it;
    }
  }
  std::erase(impl_->fresh, e);
  impl_->SetMover(*e, false);
  impl_->Unbuild(*e);
  entries[slot] = std::move(entries.back());
  entries[slot]->collider->slot_ = slot;
  entries.pop_back();
  collider.world_ = nullptr;
  // A collider only switched off still has its object's behaviours listening; one that goes with
  // its object (deactivated or destroyed) does not.
  const Collider* quiet = collider.enabled() ? &collider : nullptr;
  for (const Impl::Pair& p : owed) Impl::DeliverExit(p, quiet);
}

void PhysicsWorld::BodyChanged(GameObject& object) {
  for (Collider* c : object.GetComponentsInChildren<Collider>(true)) {
    if (c->world_ != this) continue;
    Impl::Entry& e = *impl_->entries[c->slot_];
    Rigidbody* body = c->attachedRigidbody();
    if (body == e.body && impl_->KindOf(*c, body) == e.kind) continue;
    impl_->Rebuild(e);
  }
}

void PhysicsWorld::FixedStep() {
  impl_->SyncForStep();
  impl_->world.stepSimulation(static_cast<btScalar>(impl_->runtime.time().fixedDeltaTime()), 0);
  impl_->WriteBackDynamic();
  impl_->Contacts();
}

std::vector<Collider*> PhysicsWorld::Colliders() const {
  std::vector<Impl::Entry*> sorted;
  for (auto& e : impl_->entries) sorted.push_back(e.get());
  std::sort(sorted.begin(), sorted.end(), [](auto* x, auto* y) { return x->serial < y->serial; });
  std::vector<Collider*> out;
  for (auto* e : sorted) out.push_back(e->collider);
  return out;
}

std::size_t PhysicsWorld::colliderCount() const { return impl_->entries.size(); }

}  // namespace engine
