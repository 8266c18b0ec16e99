#pragma once

#include "engine/math.h"
#include "engine/object.h"
#include "engine/physics/physics.h"
#include "engine/ref.h"
#include "kits/tactical_ai/soldier_registry.h"

namespace kits {

class SoldierBrain;
class SoldierHealth;

// A soldier's sight: which opponent it is after, whether it sees it, and where it last saw it.
// Opponents within range are looked at by a line-of-sight ray every `checkInterval` seconds, each
// body at its own moment so the rays of many bodies spread over the frames. CheckLineOfSightNow()
// looks at once (the game's awareness trigger calls it when the player comes close).
class AITarget : public engine::Component {
 public:
  float sightRange = 40;
  float eyeHeight = 1.6f;  // above the body's pivot
  // Aim point above an opponent's feet: the bottom of its own collider when it has one (a body may
  // stand on its pivot or hang its capsule round it), else its pivot.
  float targetHeight = 1.2f;
  float checkInterval = 0.25f;
  engine::LayerMask sightMask = engine::kDefaultRaycastLayers;

  void CheckLineOfSightNow();
  // Whether a ray from the eye reaches `other` (its own colliders, or nothing, come first).
  bool CanSee(const engine::GameObject& other) const;

  engine::GameObject* target() const { return target_.get(); }
  bool hasLineOfSight() const { return seen_ && target_; }
  // Seconds the current target has been in sight without a break (0 while unseen).
  float timeInSight() const { return hasLineOfSight() ? inSight_ : 0.0f; }
  // Seconds since the target was last seen; infinite before it ever was.
  float timeSinceSeen() const { return sinceSeen_; }
  bool hasLastKnown() const { return hasLastKnown_; }
  const engine::Vec3& lastKnownPosition() const { return lastKnown_; }
  engine::Vec3 EyePosition() const;
  engine::Vec3 AimPoint(const engine::GameObject& other) const;
  // Forgets the target (it died, or the brain gave up on it).
  void Forget();

  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  void Look();
  SoldierSide Side() const;

  engine::Ref<SoldierBrain> brain_;
  engine::Ref<engine::GameObject> target_;
  engine::Ref<SoldierHealth> targetHealth_;  // the target's own, found once per target; empty for none
  bool seen_ = false;
  float inSight_ = 0;
  float sinceSeen_ = engine::kInfinity;
  bool hasLastKnown_ = false;
  engine::Vec3 lastKnown_{0, 0, 0};
  float clock_ = 0;  // seconds to the next look
};

}  // namespace kits
