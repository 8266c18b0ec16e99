/*
 * Runs a soldier as a small state machine on top of its sight, agent, aim and gun. Each Update
 * advances the clocks, takes one step of the current mode and then calls AimAndShoot whatever the
 * mode, so a soldier running to cover still fires at a target in view. Modes change through Enter,
 * which restarts the mode clock, and movement goes through MoveTo, Stop and Arrived. Damage only
 * raises a flag and forces a look; Fight acts on it later.
 */
#include "kits/tactical_ai/soldier_brain.h"

#include <algorithm>
#include <cmath>

#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/navigation_system.h"
#include "engine/runtime.h"
#include "kits/tactical_ai/ai_gun.h"
#include "kits/tactical_ai/ai_target.h"
#include "kits/tactical_ai/aim_rotation.h"
#include "kits/tactical_ai/cover.h"

namespace kits {

namespace {
constexpr float kArriveSlack = 0.35f;
}  // namespace

void SoldierBrain::Awake() {
  sight_ = GetComponent<AITarget>();
  agent_ = GetComponent<engine::NavMeshAgent>();
  aim_ = GetComponent<AimRotation>();
  gun_ = GetComponentInChildren<AIGun>(true);
  if (auto* health = GetComponent<SoldierHealth>()) {
    health->damaged.Add(*this, [this](SoldierHealth&, float) { OnDamaged(); });
  }
}

void SoldierBrain::Start() {
  burst_ = RandomIn(burstMin, burstMax);
  // Spread the path requests of bodies spawned together over the frames.
  repathClock_ = RandomIn(0, repathInterval);
}

void SoldierBrain::OnEnable() { SoldierRegistry::Of(runtime()).Add(*this); }

void SoldierBrain::OnDisable() {
  SoldierRegistry::Of(runtime()).Remove(*this);
  // AimAndShoot may have taken turning away from the agent and no longer runs to give it back.
  if (engine::NavMeshAgent* agent = agent_.get()) agent->updateRotation = true;
}

float SoldierBrain::RandomIn(float min, float max) { return runtime().random().Range(min, max); }

void SoldierBrain::Update() {
  const auto dt = static_cast<float>(runtime().time().deltaTime());
  AITarget* sight = sight_.get();
  const bool sees = sight && sight->hasLineOfSight();
  modeClock_ += dt;
  coverReady_ -= dt;
  repathClock_ -= dt;
  switch (mode_) {
    case Mode::Idle:
      if (sees) {
        Enter(Mode::Engage);
      } else {
        Idle(dt);
      }
      break;
    case Mode::Engage: Fight(dt); break;
    case Mode::TakeCover:
      // What it sees does not interrupt the run. If no path was found, Arrived is true and the
      // soldier holds where it stands.
      if (Arrived()) Enter(Mode::InCover);
      break;
    case Mode::InCover:
      if (modeClock_ >= hold_) Enter(sees ? Mode::Engage : Mode::Hunt);
      break;
    case Mode::Hunt:
      if (sees) {
        Enter(Mode::Engage);
      } else if (!sight || !sight->hasLastKnown() || sight->timeSinceSeen() > memoryTime) {
        if (sight) sight->Forget();
        Enter(Mode::Idle);
      } else {
        MoveTo(sight->lastKnownPosition());
        // Arrived is also true for an agent without a path, so the first half second of a hunt
        // does not count as arrival.
        if (modeClock_ > 0.5f && Arrived()) Enter(Mode::Idle);
      }
      break;
  }
  AimAndShoot(dt);
}

void SoldierBrain::Enter(Mode mode) {
  mode_ = mode;
  modeClock_ = 0;
  moving_ = false;
  switch (mode) {
    case Mode::Engage: burst_ = RandomIn(burstMin, burstMax); break;
    case Mode::InCover:
      hold_ = RandomIn(coverHoldMin, coverHoldMax);
      // Restarts the cooldown on arrival, so the run does not use it up: with 5 seconds and a hold
      // of 1.5 to 3, another 2 to 3.5 must pass after leaving.
      coverReady_ = coverCooldown;
      Stop();
      break;
    case Mode::Hunt:
      if (AITarget* sight = sight_.get(); sight && sight->hasLastKnown()) MoveTo(sight->lastKnownPosition(), true);
      break;
    case Mode::Idle: pause_ = 0; break;
    case Mode::TakeCover: break;
  }
}

// An enemy heads for the player alone. A teammate takes the enemy nearest on the ground plane and
// falls back on the player, whom Idle then follows at a distance.
engine::GameObject* SoldierBrain::SearchGoal() {
  engine::Runtime& rt = runtime();
  SoldierRegistry& registry = SoldierRegistry::Of(rt);
  if (side == SoldierSide::Enemy) return registry.Player(rt);
  const engine::Vec3 here = transform().position();
  engine::GameObject* nearest = nullptr;
  float best = engine::kInfinity;
  registry.ForEachOpponent(rt, side, [&](engine::GameObject& o) {
    const float d = engine::LengthXZ(o.transform().position() - here);
    if (d < best) {
      best = d;
      nearest = &o;
    }
  });
  return nearest ? nearest : registry.Player(rt);
}

void SoldierBrain::Idle(float dt) {
  if (idleBehaviour == IdleBehaviour::Search) {
    if (engine::GameObject* goal = SearchGoal()) {
      const engine::Vec3 at = goal->transform().position();
      const bool following = goal->CompareTag(kPlayerTag) && side == SoldierSide::Teammate;
      if (following && engine::LengthXZ(at - transform().position()) <= followDistance) {
        Stop();
      } else {
        MoveTo(at);
      }
      return;
    }
  }
  // Wandering, and searching with nothing to look for.
  if (moving_) {
    if (!Arrived()) return;
    moving_ = false;
    pause_ = RandomIn(wanderPauseMin, wanderPauseMax);
  }
  pause_ -= dt;
  if (pause_ > 0) return;
  auto& nav = runtime().GetOrCreate<engine::NavigationSystem>();
  if (const std::optional<engine::Vec3> p = nav.RandomPointNear(transform().position(), wanderRadius)) {
    MoveTo(*p, true);
    moving_ = true;
  } else {
    // No point was found, so it tries again in half a second rather than every frame.
    pause_ = 0.5f;
  }
}

void SoldierBrain::Fight(float /*dt*/) {
  AITarget* sight = sight_.get();
  engine::GameObject* target = sight ? sight->target() : nullptr;
  if (!target) {
    Enter(Mode::Idle);
    return;
  }
  if (!sight->hasLineOfSight()) {
    // A short break in sight keeps the fight going. With AITarget looking every 0.25 seconds by
    // default, another look can regain the target before the hunt starts.
    if (sight->timeSinceSeen() > 0.5f) Enter(Mode::Hunt);
    return;
  }
  const engine::Vec3 at = target->transform().position();
  if (engine::LengthXZ(at - transform().position()) > fightRange) {
    MoveTo(at);
  } else {
    Stop();
  }
  // A hit taken during the cooldown stays flagged and sends the soldier to cover once the cooldown
  // ends.
  if ((modeClock_ >= burst_ || hit_) && coverReady_ <= 0) SeekCover();
}

bool SoldierBrain::SeekCover() {
  AITarget* sight = sight_.get();
  engine::GameObject* target = sight ? sight->target() : nullptr;
  // Both are reset before the search can fail, so a fruitless search is not repeated each frame.
  hit_ = false;
  coverReady_ = coverCooldown;
  if (!target) return false;
  CoverQuery q;
  q.from = transform().position();
  q.threatEye = target->transform().position() + engine::Vec3{0, sight->eyeHeight, 0};
  q.radius = coverRadius;
  q.height = coverHeight;
  q.startAngle = RandomIn(0, 6.2831853f);
  q.mask = coverMask;
  cover_ = FindCoverPoint(runtime(), q);
  if (!cover_) return false;
  Enter(Mode::TakeCover);
  // Forced, because a repath clock still running from the fight would drop the request, and
  // without a path Arrived would start the hold on the spot.
  MoveTo(*cover_, true);
  return true;
}

void SoldierBrain::AimAndShoot(float dt) {
  AITarget* sight = sight_.get();
  engine::NavMeshAgent* agent = agent_.get();
  const bool sees = sight && sight->hasLineOfSight();
  if (agent) agent->updateRotation = !sees;
  if (!sees) return;
  AIGun* gun = gun_.get();
  AimRotation* aim = aim_.get();
  const engine::Vec3 from = gun ? gun->MuzzlePosition() : sight->EyePosition();
  const engine::Vec3 dir = sight->AimPoint(*sight->target()) - from;
  const float left = aim ? aim->TurnToward(dir, dt) : 0.0f;
  const engine::Quat aimRotation = aim ? aim->aim() : engine::LookRotation(dir);
  // The body faces where it aims; the agent leaves turning to us while a target is in view.
  const engine::Vec3 facing = aimRotation * engine::kForward;
  // An aim straight up or down has no horizontal part to face along, so the body keeps its
  // rotation.
  if (std::abs(facing.x) + std::abs(facing.z) > 1e-4f) {
    transform().SetRotation(engine::LookRotation({facing.x, 0, facing.z}));
  }
  const float inSight = sight->timeInSight();
  // Checked after turning, so the aim already swings round during the reaction time.
  if (!gun || !gun->ReadyToFire() || inSight < reactionTime || left > fireCone) return;
  const bool high = aim && aim->highQuality;
  const float settle = std::max(aimSettleTime * (high ? 0.5f : 1.0f), 1e-3f);
  // With the defaults, 2.1 seconds in sight gives k = (2.1 - 0.6) / 3 = 0.5 and an error of 3.5
  // degrees. High quality halves both settle time and error, giving k = 1 and 0.5 degrees. The
  // floor on settle avoids dividing by zero.
  const float k = std::clamp((inSight - reactionTime) / settle, 0.0f, 1.0f);
  const float error = (aimErrorMax + (aimErrorMin - aimErrorMax) * k) * (high ? 0.5f : 1.0f);
  const engine::Quat shot =
      glm::normalize(aimRotation * engine::QuatFromEuler({RandomIn(-error, error), RandomIn(-error, error), 0}));
  gun->TryFire(shot);
}

// Cheap to call every frame: an unforced request waits for the repath clock and is dropped while a
// path already leads within 1 of the point. That drop leaves the clock run out, so a goal that
// moves farther is sent at once.
void SoldierBrain::MoveTo(const engine::Vec3& point, bool force) {
  engine::NavMeshAgent* agent = agent_.get();
  if (!agent || !agent->isActiveAndEnabled()) return;
  agent->isStopped = false;
  if (!force) {
    if (repathClock_ > 0) return;
    if ((agent->hasPath() || agent->pathPending()) && engine::LengthXZ(point - goal_) < 1.0f) return;
  }
  agent->SetDestination(point);
  goal_ = point;
  repathClock_ = repathInterval;
}

void SoldierBrain::Stop() {
  engine::NavMeshAgent* agent = agent_.get();
  if (agent && (agent->hasPath() || agent->pathPending())) agent->ResetPath();
}

// True without an agent, so no mode waits forever. A pending path is ruled out first, since the
// agent may not have a path yet.
bool SoldierBrain::Arrived() const {
  const engine::NavMeshAgent* agent = agent_.get();
  if (!agent) return true;
  if (agent->pathPending()) return false;
  return !agent->hasPath() || agent->remainingDistance() <= agent->stoppingDistance + kArriveSlack;
}

void SoldierBrain::OnDamaged() {
  hit_ = true;
  if (AITarget* sight = sight_.get()) sight->CheckLineOfSightNow();
}

}  // namespace kits
