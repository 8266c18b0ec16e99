#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/physics.h"
#include "engine/physics/physics_world_impl.h"

namespace engine {

// ---- contact pairs and their callbacks ----

// Everything on the collider's object hears its contacts, and the body's object when the body
// sits above; a behaviour that is switched off hears them too.
std::vector<Ref<Component>> PhysicsWorld::Impl::ReceiversOf(Collider& c, Rigidbody* body) {
  std::vector<Ref<Component>> out;
  for (const auto& comp : c.gameObject().components()) out.emplace_back(comp.get());
  if (body && &body->gameObject() != &c.gameObject()) {
    for (const auto& comp : body->gameObject().components()) out.emplace_back(comp.get());
  }
  return out;
}

void PhysicsWorld::Impl::Collect(std::vector<Enter>& enters) {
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
void PhysicsWorld::Impl::DeliverEnter(const Enter& ev) {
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
void PhysicsWorld::Impl::DeliverExit(const Pair& p, const Collider* quiet) {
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

void PhysicsWorld::Impl::Contacts() {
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

}  // namespace engine
