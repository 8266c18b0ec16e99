/*
 * Records falls and flinches on a body and pushes its bones when it falls. A fall is final:
 * ragdolled_ is never cleared here, and from then on flinches are dropped. Flinches push nothing;
 * they only store a Reaction, and state() works out from its time whether it still lasts.
 */
#include "kits/ragdoll/ragdoll_manager.h"

#include "engine/runtime.h"

namespace kits {

engine::Collider* RagdollManager::BoneCollider(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= bones.size()) return nullptr;
  return bones[static_cast<std::size_t>(index)].get();
}

engine::Transform* RagdollManager::BoneTransform(int index) const {
  engine::Collider* c = BoneCollider(index);
  return c ? &c->transform() : nullptr;
}

void RagdollManager::SetBoneCollidersEnabled(bool enabled) {
  for (const auto& bone : bones) {
    if (engine::Collider* c = bone.get()) c->SetEnabled(enabled);
  }
}

void RagdollManager::StartRagdoll(const std::vector<int>& hitParts, const engine::Vec3& hitForce,
                                  const engine::Vec3& overallForce, bool ignoreHitInterval) {
  const double now = Now();
  // With a hitInterval of 0.1, a fall at 2.0 followed by another at 2.05 leaves the second without
  // a push; one at 2.2 pushes again.
  const bool pushAgain = !ragdolled_ || ignoreHitInterval || now - lastRagdoll_.time >= hitInterval;
  ragdolled_ = true;
  // A limp body lies on the ground and is hit where it lies, so every bone collides.
  SetBoneCollidersEnabled(true);
  if (!pushAgain) return;
  // Only a fall that pushes is recorded, so dropped ones do not extend the interval.
  lastRagdoll_ = Reaction{hitParts, hitForce, overallForce, now};
  ++ragdollCount_;
  Push(hitParts, hitForce);
  if (overallForce != engine::Vec3(0)) {
    std::vector<int> all;
    for (std::size_t i = 0; i < bones.size(); ++i) all.push_back(static_cast<int>(i));
    // Comes on top of the first push, so a hit bone receives both forces.
    Push(all, overallForce);
  }
}

void RagdollManager::StartHitReaction(const std::vector<int>& hitParts, const engine::Vec3& hitForce,
                                      bool ignoreHitInterval) {
  if (ragdolled_) return;
  const double now = Now();
  // The count is tested because the stored time starts at 0, which would otherwise drop a first
  // flinch early in the game.
  if (hitReactionCount_ > 0 && !ignoreHitInterval && now - lastHitReaction_.time < hitInterval) return;
  lastHitReaction_ = Reaction{hitParts, hitForce, engine::Vec3(0), now};
  ++hitReactionCount_;
}

RagdollManager::State RagdollManager::state() const {
  if (ragdolled_) return State::Ragdolled;
  if (hitReactionCount_ > 0 && Now() - lastHitReaction_.time < hitReactionDuration) return State::HitReaction;
  return State::Animated;
}

double RagdollManager::Now() const { return runtime().time().time(); }

void RagdollManager::Push(const std::vector<int>& parts, const engine::Vec3& force) const {
  for (int part : parts) {
    engine::Collider* c = BoneCollider(part);
    if (!c) continue;
    engine::Rigidbody* body = c->GetComponent<engine::Rigidbody>();
    if (!body || body->isKinematic || body->mass <= 0) continue;
    // An instant change of velocity, not scaled by frame time: a force of 10 on a mass of 2 adds
    // 5. A bone listed twice is pushed twice.
    body->SetVelocity(body->velocity() + force / body->mass);
  }
}

}  // namespace kits
