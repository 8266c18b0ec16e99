#include "kits/tactical_ai/ai_target.h"

#include <optional>

#include "engine/physics/collider.h"
#include "engine/runtime.h"
#include "kits/tactical_ai/soldier_brain.h"
#include "kits/tactical_ai/soldier_health.h"

namespace kits {

namespace {
float DistanceSq(const engine::Vec3& a, const engine::Vec3& b) {
  const engine::Vec3 d = a - b;
  return glm::dot(d, d);
}
}  // namespace

// Each body first looks at a random moment within one interval, so many bodies spawned together
// do not all cast in the same frame.
void AITarget::Start() {
  brain_ = GetComponent<SoldierBrain>();
  clock_ = runtime().random().Range(0.0f, checkInterval);
}

void AITarget::Update() {
  const auto dt = static_cast<float>(runtime().time().deltaTime());
  // Gone from the hierarchy or dead; its health was looked up once, when it became the target.
  if (engine::GameObject* t = target_.get();
      t && (!t->activeInHierarchy() || (targetHealth_ && targetHealth_->dead()))) {
    Forget();
  }
  if (engine::GameObject* t = target_.get(); t && seen_) {
    inSight_ += dt;
    sinceSeen_ = 0;
    lastKnown_ = t->transform().position();
  } else {
    sinceSeen_ += dt;
  }
  clock_ -= dt;
  if (clock_ <= 0) {
    clock_ = checkInterval;
    Look();
  }
}

void AITarget::OnDisable() { seen_ = false; }

void AITarget::CheckLineOfSightNow() {
  if (!isActiveAndEnabled()) return;
  Look();
  clock_ = checkInterval;
}

void AITarget::Forget() {
  target_.reset();
  targetHealth_.reset();
  seen_ = false;
  inSight_ = 0;
}

SoldierSide AITarget::Side() const {
  const SoldierBrain* brain = brain_.get();
  return brain ? brain->side : SoldierSide::Enemy;
}

engine::Vec3 AITarget::EyePosition() const { return transform().position() + engine::Vec3{0, eyeHeight, 0}; }

engine::Vec3 AITarget::AimPoint(const engine::GameObject& other) const {
  engine::Vec3 point = other.transform().position();
  if (const auto* body = other.GetComponent<engine::Collider>()) {
    point.y = body->bounds().min().y;
  }
  return point + engine::Vec3{0, targetHeight, 0};
}

bool AITarget::CanSee(const engine::GameObject& other) const {
  engine::PhysicsWorld& physics = engine::PhysicsWorld::Of(runtime());
  const engine::Transform& self = const_cast<AITarget*>(this)->transform().root();
  const engine::Transform& them = const_cast<engine::GameObject&>(other).transform().root();
  engine::Vec3 from = EyePosition();
  const engine::Vec3 to = AimPoint(other);
  // The body's own parts may stand in the way; a ray started inside a collider passes it.
  for (int tries = 0; tries < 3; ++tries) {
    const std::optional<engine::RaycastHit> hit = physics.Linecast(from, to, sightMask, engine::QueryTriggers::Ignore);
    if (!hit) return true;
    const engine::Transform& root = hit->transform().root();
    if (&root == &them) return true;
    if (&root != &self) return false;
    from = hit->point + glm::normalize(to - from) * 0.01f;
  }
  return false;
}

void AITarget::Look() {
  engine::Runtime& rt = runtime();
  const engine::Vec3 here = transform().position();
  const float range2 = sightRange * sightRange;
  engine::GameObject* nearest = nullptr;
  float best = range2;
  SoldierRegistry::Of(rt).ForEachOpponent(rt, Side(), [&](engine::GameObject& o) {
    const float d = DistanceSq(o.transform().position(), here);
    if (d <= best) {
      best = d;
      nearest = &o;
    }
  });
  engine::GameObject* current = target_.get();
  engine::GameObject* seen = nullptr;
  // The nearest opponent in view wins; otherwise the one already fought is kept while in view.
  if (nearest && nearest != current && CanSee(*nearest)) {
    seen = nearest;
  } else if (current && DistanceSq(current->transform().position(), here) <= range2 && CanSee(*current)) {
    seen = current;
  }
  if (!seen) {
    seen_ = false;
    inSight_ = 0;
    return;
  }
  if (seen != current || !seen_) inSight_ = 0;
  if (seen != current) targetHealth_ = seen->GetComponent<SoldierHealth>();
  target_ = seen;
  seen_ = true;
  sinceSeen_ = 0;
  hasLastKnown_ = true;
  lastKnown_ = seen->transform().position();
}

}  // namespace kits
