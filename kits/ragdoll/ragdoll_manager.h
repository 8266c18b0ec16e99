#pragma once

#include <cstddef>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/physics/collider.h"
#include "engine/ref.h"

namespace kits {

// A body's ragdoll: its bones (each a transform with a collider that can be switched on and
// off), the fall (the body goes limp) and the flinch (a short hit reaction; the body keeps its
// AI). Headless, a reaction is state that tests and presenters read; a bone with a dynamic
// Rigidbody of its own is also pushed.
class RagdollManager : public engine::Component {
 public:
  enum class State { Animated, HitReaction, Ragdolled };

  // What the last fall or flinch was asked to do.
  struct Reaction {
    std::vector<int> parts;  // bone indices as given (out-of-range ones push nothing)
    engine::Vec3 force{0, 0, 0};
    engine::Vec3 overallForce{0, 0, 0};  // falls only: pushes every bone
    double time = 0;                     // game time when it started
  };

  // Authored: the collider of each bone, by bone index; the bone's transform is the collider's.
  std::vector<engine::Ref<engine::Collider>> bones;
  // Seconds after a reaction during which another one is dropped, unless the caller ignores it.
  float hitInterval = 0.1f;
  // How long a flinch lasts.
  float hitReactionDuration = 0.3f;

  std::size_t boneCount() const { return bones.size(); }
  // Null for an index out of range or a bone that was destroyed.
  engine::Collider* BoneCollider(int index) const;
  engine::Transform* BoneTransform(int index) const;
  // Switches the colliders of all bones on or off.
  void SetBoneCollidersEnabled(bool enabled);
  void EnableBoneColliders() { SetBoneCollidersEnabled(true); }

  // The body goes limp for good: bone colliders on, hit bones pushed by `hitForce`, every bone
  // by `overallForce`. A second fall within the hit interval only pushes again when told to
  // ignore it; the body stays limp either way.
  void StartRagdoll(const std::vector<int>& hitParts, const engine::Vec3& hitForce,
                    const engine::Vec3& overallForce = {0, 0, 0}, bool ignoreHitInterval = false);
  // A short flinch at the hit bones. Dropped while limp, and within the hit interval of the last
  // flinch unless told to ignore it.
  void StartHitReaction(const std::vector<int>& hitParts, const engine::Vec3& hitForce, bool ignoreHitInterval = false);

  State state() const;
  bool isRagdolled() const { return ragdolled_; }
  const Reaction& lastRagdoll() const { return lastRagdoll_; }
  const Reaction& lastHitReaction() const { return lastHitReaction_; }
  int ragdollCount() const { return ragdollCount_; }  // falls that pushed
  int hitReactionCount() const { return hitReactionCount_; }

 private:
  double Now() const;
  void Push(const std::vector<int>& parts, const engine::Vec3& force) const;

  bool ragdolled_ = false;
  Reaction lastRagdoll_;
  Reaction lastHitReaction_;
  int ragdollCount_ = 0;
  int hitReactionCount_ = 0;
};

}  // namespace kits
