#pragma once

// The inside of PhysicsWorld, for its own files only: physics_world.cpp (colliders and bodies,
// the step), physics_queries.cpp (rays, sweeps, overlaps) and physics_contacts.cpp (contact
// pairs and their callbacks).

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/physics.h"
#include "engine/ref.h"

namespace engine {

struct PhysicsWorld::Impl {
  static btVector3 Bt(const Vec3& v) { return {v.x, v.y, v.z}; }
  static Vec3 Gl(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
  static btQuaternion Bt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
  static Quat Gl(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

  // Bullet needs finite ends; an unbounded query stops this far out.
  static constexpr float kMaxQueryLength = 1e5f;
  static constexpr float kMinExtent = 1e-4f;
  static constexpr float kBoxMargin = 1e-3f;
  // A contact point this far apart or closer counts as touching (solid pairs rest a hair apart).
  static constexpr float kTouching = 1e-3f;

  // How a collider sits in the world. Only pairs with a body (kinematic or dynamic) on at least one
  // side are tested against each other; static and plain colliders never pair among themselves.
  enum class BodyKind : std::uint8_t { Static, Plain, Kinematic, Dynamic };
  static bool IsBody(BodyKind k) { return k == BodyKind::Kinematic || k == BodyKind::Dynamic; }

  // A collider's own fields as authored, before its object's scale: what the fixed step compares
  // to tell an edited static collider from an untouched one without working out its shape.
  struct Authored {
    Vec3 center{0};
    Vec3 size{0};  // box: size; sphere: (radius, 0, 0); capsule: (radius, height, direction)
    bool trigger = false;
    friend bool operator==(const Authored&, const Authored&) = default;
  };
  static Authored AuthoredOf(const Collider& c, ColliderShape::Kind kind);
  static std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& s);

  // Bullet refreshes the box of every active object in each step, statics included (it puts only
  // static rigid bodies to sleep). Our sync already refreshes every collider it moves or rebuilds,
  // so only the bodies the step itself moves need it here.
  struct DynamicsWorld final : btDiscreteDynamicsWorld {
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void updateAabbs() override {
      for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) updateSingleAabb(m_nonStaticRigidBodies[i]);
    }
  };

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

  static Entry* EntryOf(const btCollisionObject* o) { return static_cast<Entry*>(o->getUserPointer()); }

  // ---- colliders and bodies (physics_world.cpp) ----

  BodyKind KindOf(const Collider& c, Rigidbody* rb) const;
  btTransform PoseOf(const Entry& e) const;
  static void Remember(Entry& e);
  static bool StaticChanged(const Entry& e);
  void Build(Entry& e);
  void Unbuild(Entry& e);
  void SetMover(Entry& e, bool mover);
  void Rebuild(Entry& e);
  void Sync(Entry& e, bool full);
  void SyncForQuery();
  void SyncForStep();
  void WriteBackDynamic();

  // ---- queries (physics_queries.cpp) ----

  bool Accepts(const btCollisionObject* o, LayerMask mask, QueryTriggers triggers) const;

  // ---- contacts (physics_contacts.cpp) ----

  static std::vector<Ref<Component>> ReceiversOf(Collider& c, Rigidbody* body);
  void Collect(std::vector<Enter>& enters);
  void DeliverEnter(const Enter& ev);
  static void DeliverExit(const Pair& p, const Collider* quiet);
  void Contacts();
};

}  // namespace engine
