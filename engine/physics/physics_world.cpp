#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/physics.h"
#include "engine/runtime.h"

namespace engine {

namespace {

btVector3 Bt(const Vec3& v) { return {v.x, v.y, v.z}; }
Vec3 Gl(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion Bt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
Quat Gl(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

// Bullet needs finite ends; an unbounded query stops this far out.
constexpr float kMaxQueryLength = 1e5f;
constexpr float kMinExtent = 1e-4f;
constexpr float kBoxMargin = 1e-3f;
// A contact point this far apart or closer counts as touching (solid pairs rest a hair apart).
constexpr float kTouching = 1e-3f;

// How a collider sits in the world. Only pairs with a body (kinematic or dynamic) on at least one
// side are tested against each other; static and plain colliders never pair among themselves.
enum class BodyKind : std::uint8_t { Static, Plain, Kinematic, Dynamic };

bool IsBody(BodyKind k) { return k == BodyKind::Kinematic || k == BodyKind::Dynamic; }

// A collider's own fields as authored, before its object's scale: what the fixed step compares
// to tell an edited static collider from an untouched one without working out its shape.
struct Authored {
  Vec3 center{0};
  Vec3 size{0};  // box: size; sphere: (radius, 0, 0); capsule: (radius, height, direction)
  bool trigger = false;
  friend bool operator==(const Authored&, const Authored&) = default;
};

Authored AuthoredOf(const Collider& c, ColliderShape::Kind kind) {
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

std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& s) {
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

// Bullet refreshes the box of every active object in each step, statics included (it puts only
// static rigid bodies to sleep). Our sync already refreshes every collider it moves or rebuilds,
// so only the bodies the step itself moves need it here.
struct DynamicsWorld final : btDiscreteDynamicsWorld {
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  void updateAabbs() override {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) updateSingleAabb(m_nonStaticRigidBodies[i]);
  }
};

}  // namespace

struct PhysicsWorld::Impl {
  static constexpr std::size_t kNoSlot = ~std::size_t{0};
  struct Entry {
    Collider* collider = nullptr;
    std::uint64_t serial = 0;  // order of entry; pairs and results are ordered by it
    Ref<Rigidbody> body;       // empty if the body went without telling (its collider moved away)
    BodyKind kind = BodyKind::Plain;
    ColliderShape shape;
    Vec3 position{0};  // the object's pose when last synced
    Quat rotation{1, 0, 0, 0};
    bool trigger = false;
    std::size_t moverSlot = kNoSlot;
    // What a static entry was last synced from: its transform's change count and its fields.
    std::uint64_t transformChanges = 0;
    Authored authored;
    std::unique_ptr<btCollisionShape> btShape;
    std::unique_ptr<btCollisionObject> object;  // a btRigidBody for dynamic bodies
  };

  struct Pair {
    Entry* a;  // the lower serial; only compared once the pair has left the table
    Entry* b;
    bool trigger;
    // Held for delivery: handlers may take either side out of the world meanwhile.
    Ref<Collider> ca, cb;
    Ref<Rigidbody> ba, bb;
    bool enteredA = false;  // enter delivered to that side: an exit is owed
    bool enteredB = false;
    bool seen = false;  // touching in the latest step
  };
  using PairKey = std::pair<std::uint64_t, std::uint64_t>;

  struct Enter {
    PairKey key;
    Vec3 point;
    Vec3 normalOnB;  // from b towards a
  };

  // Which pairs the broadphase hands on, as the common engine model has it: a trigger pairs with
  // anything that has a body (kinematic included), solids only when one side is dynamic. So a
  // kinematic character against static walls costs nothing per step.
  struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
      if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
          !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) {
        return false;
      }
      const Entry* e0 = EntryOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
      const Entry* e1 = EntryOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
      if (!e0 || !e1 || e0->trigger || e1->trigger) return true;
      return e0->kind == BodyKind::Dynamic || e1->kind == BodyKind::Dynamic;
    }
  };

  explicit Impl(Runtime& rt) : runtime(rt), dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
    world.setGravity(btVector3(0, -9.81f, 0));
    // Colliders are refreshed by hand when they move; dynamic bodies every step.
    world.setForceUpdateAllAabbs(false);
    world.getPairCache()->setOverlapFilterCallback(&pairFilter);
  }

  ~Impl() {
    for (auto& e : entries) Unbuild(*e);
  }

  Runtime& runtime;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  DynamicsWorld world;
  PairFilter pairFilter;
  std::vector<std::unique_ptr<Entry>> entries;  // slot = Collider::slot_
  std::vector<Entry*> movers;                   // every entry that is not static
  // Added since the last full sync: fields are often set right after AddComponent.
  std::vector<Entry*> fresh;
  std::map<PairKey, Pair> pairs;
  std::uint64_t nextSerial = 1;
  std::uint64_t syncedVersion = ~std::uint64_t{0};  // the transform version the poses were synced at
  bool delivering = false;

  static Entry* EntryOf(const btCollisionObject* o) { return static_cast<Entry*>(o->getUserPointer()); }

  BodyKind KindOf(const Collider& c, Rigidbody* rb) const {
    if (rb) return !rb->isKinematic && &rb->gameObject() == &c.gameObject() ? BodyKind::Dynamic : BodyKind::Kinematic;
    return c.gameObject().isStatic() ? BodyKind::Static : BodyKind::Plain;
  }

  btTransform PoseOf(const Entry& e) const {
    return btTransform(Bt(e.rotation), Bt(e.position + e.rotation * e.shape.center));
  }

  // Taken after the pose was read, so the transform is fresh and any later move bumps its count.
  static void Remember(Entry& e) {
    e.transformChanges = e.collider->transform().worldChanges();
    e.authored = AuthoredOf(*e.collider, e.shape.kind);
  }

  // A static entry needs its full sync only when something it was built from changed since.
  static bool StaticChanged(const Entry& e) {
    const Collider& c = *e.collider;
    return c.transform().worldChanges() != e.transformChanges || !c.gameObject().isStatic() ||
           AuthoredOf(c, e.shape.kind) != e.authored;
  }

  void Build(Entry& e) {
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

  void Unbuild(Entry& e) {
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
  void SetMover(Entry& e, bool mover) {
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

  void Rebuild(Entry& e) {
    Unbuild(e);
    Build(e);
    SetMover(e, e.kind != BodyKind::Static);
  }

  // Brings one entry up to its collider: the pose always, the shape, trigger flag and kind when
  // `full` (each fixed step, and for colliders just added).
  void Sync(Entry& e, bool full) {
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
  void SyncForQuery() {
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
  void SyncForStep() {
    for (auto& e : entries) {
      if (e->kind != BodyKind::Static || StaticChanged(*e)) Sync(*e, true);
    }
    fresh.clear();
    syncedVersion = runtime.transformVersion();
  }

  void WriteBackDynamic() {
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

  bool Accepts(const btCollisionObject* o, LayerMask mask, QueryTriggers triggers) const {
    const Entry* e = EntryOf(o);
    if (!e) return false;
    if (triggers == QueryTriggers::Ignore && e->trigger) return false;
    return (mask >> e->collider->gameObject().layer()) & 1u;
  }

  // ---- contacts ----

  // Everything on the collider's object hears its contacts, and the body's object when the body
  // sits above; a behaviour that is switched off hears them too.
  static std::vector<Ref<Component>> ReceiversOf(Collider& c, Rigidbody* body) {
    std::vector<Ref<Component>> out;
    for (const auto& comp : c.gameObject().components()) out.emplace_back(comp.get());
    if (body && &body->gameObject() != &c.gameObject()) {
      for (const auto& comp : body->gameObject().components()) out.emplace_back(comp.get());
    }
    return out;
  }

  void Collect(std::vector<Enter>& enters) {
    for (auto& [key, pair] : pairs) pair.seen = false;
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
      btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      Entry* e0 = EntryOf(m->getBody0());
      Entry* e1 = EntryOf(m->getBody1());
      if (!e0 || !e1 || (!IsBody(e0->kind) && !IsBody(e1->kind))) continue;
      if (e0->body && e0->body == e1->body) continue;  // parts of one body
      int deepest = -1;
      for (int k = 0; k < m->getNumContacts(); ++k) {
        const float d = m->getContactPoint(k).getDistance();
        if (d <= kTouching && (deepest < 0 || d < m->getContactPoint(deepest).getDistance())) deepest = k;
      }
      if (deepest < 0) continue;
      const bool swap = e0->serial > e1->serial;
      Entry* a = swap ? e1 : e0;
      Entry* b = swap ? e0 : e1;
      const PairKey key{a->serial, b->serial};
      auto [it, added] =
          pairs.try_emplace(key, Pair{a, b, a->trigger || b->trigger, a->collider, b->collider, a->body, b->body});
      it->second.seen = true;
      if (added) {
        const btManifoldPoint& cp = m->getContactPoint(deepest);
        // Bullet's normal points from body1 towards body0.
        const Vec3 n01 = Gl(cp.m_normalWorldOnB);
        enters.push_back({key, Gl(swap ? cp.getPositionWorldOnB() : cp.getPositionWorldOnA()), swap ? -n01 : n01});
      }
    }
  }

  // While the pair is still in the table both sides are in the world: a handler that takes
  // either out settles the pair's exits then, and the rest of its enter is dropped.
  void DeliverEnter(const Enter& ev) {
    auto it = pairs.find(ev.key);
    if (it == pairs.end()) return;
    const Pair p = it->second;
    if (p.trigger) {
      it->second.enteredA = true;
      for (auto& r : ReceiversOf(*p.ca, p.ba.get())) {
        if (r && p.cb) r->OnTriggerEnter(*p.cb);
      }
      it = pairs.find(ev.key);
      if (it == pairs.end()) return;
      it->second.enteredB = true;
      for (auto& r : ReceiversOf(*p.cb, p.bb.get())) {
        if (r && p.ca) r->OnTriggerEnter(*p.ca);
      }
      return;
    }
    const Vec3 va = p.ba ? p.ba->velocity() : Vec3(0);
    const Vec3 vb = p.bb ? p.bb->velocity() : Vec3(0);
    const Collision forA{p.cb.get(), p.bb.get(), ev.point, ev.normalOnB, vb - va};
    const Collision forB{p.ca.get(), p.ba.get(), ev.point, -ev.normalOnB, va - vb};
    for (auto& r : ReceiversOf(*p.ca, p.ba.get())) {
      if (r && p.cb) r->OnCollisionEnter(forA);
    }
    if (pairs.find(ev.key) == pairs.end()) return;
    for (auto& r : ReceiversOf(*p.cb, p.bb.get())) {
      if (r && p.ca) r->OnCollisionEnter(forB);
    }
  }

  // One exit per side that heard the enter. The side in `quiet` is going away and hears none.
  static void DeliverExit(const Pair& p, const Collider* quiet) {
    if (p.enteredA && p.ca && p.ca.get() != quiet) {
      for (auto& r : ReceiversOf(*p.ca, p.ba.get())) {
        if (r && p.cb) r->OnTriggerExit(*p.cb);
      }
    }
    if (p.enteredB && p.cb && p.cb.get() != quiet) {
      for (auto& r : ReceiversOf(*p.cb, p.bb.get())) {
        if (r && p.ca) r->OnTriggerExit(*p.ca);
      }
    }
  }

  void Contacts() {
    std::vector<Enter> enters;
    Collect(enters);
    std::vector<Pair> exits;
    for (auto it = pairs.begin(); it != pairs.end();) {
      if (it->second.seen) {
        ++it;
        continue;
      }
      if (it->second.trigger) exits.push_back(it->second);
      it = pairs.erase(it);
    }
    // Exits first: a pair that parted and touched again within one step cannot arise here.
    for (const Pair& p : exits) DeliverExit(p, nullptr);
    for (const Enter& ev : enters) DeliverEnter(ev);
  }
};

// ---- the system ----

PhysicsWorld::PhysicsWorld(Runtime& runtime) : impl_(std::make_unique<Impl>(runtime)) {}

PhysicsWorld::~PhysicsWorld() {
  for (auto& e : impl_->entries) e->collider->world_ = nullptr;
}

PhysicsWorld& PhysicsWorld::Of(Runtime& runtime) { return runtime.GetOrCreate<PhysicsWorld>(); }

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

// ---- queries ----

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

std::vector<RaycastHit> PhysicsWorld::RayHitsOf(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                LayerMask mask, QueryTriggers triggers, bool firstOnly) {
  if (!ValidRay(direction, maxDistance)) return {};
  impl_->SyncForQuery();
  const Vec3 dir = glm::normalize(direction);
  const float length = std::min(maxDistance, kMaxQueryLength);
  const Vec3 to = origin + dir * length;
  RayHits cb(Filter{impl_.get(), mask, triggers}, firstOnly, origin, dir, length);
  impl_->world.getBroadphase()->rayTest(Bt(origin), Bt(to), cb);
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
  const float length = std::min(maxDistance, kMaxQueryLength);
  RayHits cb(Filter{impl_.get(), mask, triggers}, true, origin, dir, length);
  impl_->world.getBroadphase()->rayTest(Bt(origin), Bt(origin + dir * length), cb);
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
  const float length = std::min(maxDistance, kMaxQueryLength);
  RayHits cb(Filter{impl_.get(), mask, triggers}, true, origin, dir, length, radius);
  // The tree's boxes grown by the sphere's, so every shape the sweep can touch is a candidate.
  impl_->world.getBroadphase()->rayTest(Bt(origin), Bt(origin + dir * length), cb, btVector3(-radius, -radius, -radius),
                                        btVector3(radius, radius, radius));
  if (!cb.nearest) return std::nullopt;
  const Hit& h = *cb.nearest;
  return RaycastHit{h.point, h.normal, h.fraction * length, h.entry->collider};
}

std::vector<Collider*> PhysicsWorld::OverlapWith(btCollisionShape& shape, const Vec3& center, const Quat& rotation,
                                                 LayerMask mask, QueryTriggers triggers) {
  impl_->SyncForQuery();
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(btTransform(Bt(rotation), Bt(center)));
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
  btBoxShape box(Bt(halfExtents));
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
