#pragma once

#include <optional>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/physics/physics.h"
#include "engine/ref.h"
#include "kits/tactical_ai/soldier_health.h"
#include "kits/tactical_ai/soldier_registry.h"

namespace engine {
class NavMeshAgent;
}

namespace kits {

class AIGun;
class AimRotation;
class AITarget;

// What makes a soldier an opponent. Without a target it searches (walks toward the player, or
// for a teammate toward the nearest enemy) or wanders between random reachable points. Once its
// sight has a target it closes to fighting range, turns its aim at the aim's angular speed and
// shoots while it sees the target: not before `reactionTime` in sight, and with an aim error
// that shrinks over `aimSettleTime`, so a quick player wins. After a burst, or when hit, it runs
// to cover out of the target's sight, holds there, then comes out toward where it last saw it.
// All random choices come from the runtime's generator.
class SoldierBrain : public engine::Component {
 public:
  enum class Mode { Idle, Engage, TakeCover, InCover, Hunt };

  SoldierSide side = SoldierSide::Enemy;
  IdleBehaviour idleBehaviour = IdleBehaviour::Search;
  float fightRange = 14;      // closes in until this near while it sees its target
  float reactionTime = 0.6f;  // seconds in sight before the first shot
  float aimErrorMax = 6;      // degrees, when the target has just come into sight
  float aimErrorMin = 1;      // degrees, after aimSettleTime in sight
  float aimSettleTime = 3;
  float fireCone = 8;  // pulls the trigger only with the aim this close to the target (degrees)
  float wanderRadius = 12;
  float wanderPauseMin = 1;
  float wanderPauseMax = 3;
  float followDistance = 5;  // a searching teammate with no enemy in mind stays this near the player
  float repathInterval = 0.75f;
  float burstMin = 2;  // seconds of fighting before looking for cover
  float burstMax = 4;
  float coverRadius = 8;
  float coverHeight = 1.2f;  // the height that must be hidden
  float coverHoldMin = 1.5f;
  float coverHoldMax = 3;
  float coverCooldown = 5;  // seconds between cover searches
  float memoryTime = 6;     // seconds a lost target is hunted at its last known position
  engine::LayerMask coverMask = engine::kDefaultRaycastLayers;

  Mode mode() const { return mode_; }
  const std::optional<engine::Vec3>& coverPoint() const { return cover_; }

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Enter(Mode mode);
  void Idle(float dt);
  void Fight(float dt);
  bool SeekCover();
  void AimAndShoot(float dt);
  void MoveTo(const engine::Vec3& point, bool force = false);
  void Stop();
  bool Arrived() const;
  float RandomIn(float min, float max);
  engine::GameObject* SearchGoal();
  void OnDamaged();

  engine::Ref<AITarget> sight_;
  engine::Ref<engine::NavMeshAgent> agent_;
  engine::Ref<AimRotation> aim_;
  engine::Ref<AIGun> gun_;
  Mode mode_ = Mode::Idle;
  float modeClock_ = 0;  // seconds in the current mode
  float burst_ = 0;      // fighting time before cover is wanted
  float hold_ = 0;       // seconds to stay in cover
  float coverReady_ = 0;
  float repathClock_ = 0;
  float pause_ = 0;   // wandering: rest before the next point
  bool hit_ = false;  // damaged since the last cover search
  bool moving_ = false;
  engine::Vec3 goal_{0, 0, 0};
  std::optional<engine::Vec3> cover_;
};

template <class Fn>
void SoldierRegistry::ForEachOpponent(engine::Runtime& runtime, SoldierSide side, Fn&& fn) {
  if (side == SoldierSide::Enemy) {
    if (engine::GameObject* player = Player(runtime)) fn(*player);
  }
  const SoldierSide other = side == SoldierSide::Enemy ? SoldierSide::Teammate : SoldierSide::Enemy;
  for (SoldierBrain* brain : brains_) {
    if (brain->side == other) fn(brain->gameObject());
  }
}

}  // namespace kits
