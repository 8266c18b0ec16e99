/*
 * Runs a zombie's chase, melee and death. Update counts down the timers, lands a pending blow,
 * then either stands and swings within attackRange or sends the agent after the player, whom it
 * gets from the runtime's CreatureRegistry. Damage and SetHealth both lead to Die, which sets
 * dead_ so that later calls and updates return at once.
 */
#include "kits/creature_ai/zombie_body.h"

#include <algorithm>
#include <cmath>

#include "engine/navigation/nav_mesh_agent.h"
#include "engine/runtime.h"
#include "kits/creature_ai/creature_ai_hooks.h"
#include "kits/creature_ai/creature_registry.h"
#include "kits/ragdoll/ragdoll_manager.h"

namespace kits {

namespace {
constexpr float kChestHeight = 1.0f;
// A blow still lands on a player who stepped back a little during the windup.
constexpr float kReachSlack = 1.25f;
}  // namespace

void ZombieBody::Awake() { agent_ = GetComponent<engine::NavMeshAgent>(); }

// Spread the path requests of a wave spawned in one frame over the frames that follow.
void ZombieBody::Start() { repath_ = runtime().random().Range(0.0f, repathInterval); }

void ZombieBody::OnEnable() { CreatureRegistry::Of(runtime()).Add(*this); }

// The registry holds plain pointers, so a body has to leave it before it goes away.
void ZombieBody::OnDisable() { CreatureRegistry::Of(runtime()).Remove(*this); }

void ZombieBody::SetHealth(int value) {
  if (dead_) return;
  startingHealth = value;
  currentHealth = value;
  if (currentHealth <= 0) Die(nullptr, 0);
}

// From 100 health, a blow of 30 leaves 70 and runs injured with 30; a further 80 gives -10, so Die
// runs instead and sets health to 0.
void ZombieBody::Damage(int amount, CreatureTargetType /*targetType*/, engine::GameObject* attacker, int ragdollForce) {
  if (dead_ || amount <= 0) return;
  currentHealth -= amount;
  if (currentHealth <= 0) {
    Die(attacker, ragdollForce);
  } else {
    injured.Invoke(*this, amount);
  }
}

void ZombieBody::Die(const engine::GameObject* attacker, int ragdollForce) {
  // Set before the listeners run, so a died listener that calls Damage cannot start a second
  // death.
  dead_ = true;
  currentHealth = 0;
  swing_ = 0;
  if (engine::NavMeshAgent* agent = agent_.get()) agent->SetEnabled(false);
  if (auto* ragdoll = gameObject().GetComponentInChildren<RagdollManager>(true)) {
    engine::Vec3 away = -transform().forward();
    if (attacker) {
      const engine::Vec3 d = transform().position() - attacker->transform().position();
      // An attacker straight above or below gives no horizontal direction to normalize, so the
      // push stays backwards from the body's facing.
      if (engine::LengthXZ(d) > 1e-4f) away = glm::normalize(engine::Vec3{d.x, 0, d.z});
    }
    ragdoll->StartRagdoll({}, {0, 0, 0}, away * static_cast<float>(ragdollForce));
  }
  // A listener may destroy the body; the hook then has nothing left to hear about.
  const engine::Ref<ZombieBody> self(this);
  died.Invoke(*this);
  if (self) CreatureAiHooksOf(runtime()).Died(*this);
}

bool ZombieBody::InReach(const engine::GameObject& target) const {
  const engine::Vec3 from = transform().position() + engine::Vec3{0, kChestHeight, 0};
  const engine::Vec3 to = target.transform().position() + engine::Vec3{0, kChestHeight, 0};
  // The default range of 1.6 allows 2.0 here; height is ignored.
  if (engine::LengthXZ(to - from) > attackRange * kReachSlack) return false;
  const auto hit = engine::PhysicsWorld::Of(const_cast<ZombieBody*>(this)->runtime())
                       .Linecast(from, to, attackMask, engine::QueryTriggers::Ignore);
  // Only the first collider on the line counts, and it blocks only if static, so meeting the
  // player's own collider does not spoil the blow.
  return !hit || !hit->collider->gameObject().isStatic();
}

void ZombieBody::Update() {
  if (dead_) return;
  engine::Runtime& rt = runtime();
  const auto dt = static_cast<float>(rt.time().deltaTime());
  cooldown_ -= dt;
  repath_ -= dt;
  engine::GameObject* player = CreatureRegistry::Of(rt).Player(rt);
  engine::NavMeshAgent* agent = agent_.get();
  if (swing_ > 0) {
    swing_ -= dt;
    if (swing_ <= 0 && player && InReach(*player)) {
      CreatureAiHooksOf(rt).MeleeHit(*this, *player, attackDamage);
      // The hook runs game code that may have killed or removed this body.
      if (dead_ || !alive()) return;
    }
  }
  if (!player) return;
  const engine::Vec3 at = player->transform().position();
  const engine::Vec3 here = transform().position();
  if (engine::LengthXZ(at - here) <= attackRange) {
    if (agent && (agent->hasPath() || agent->pathPending())) agent->ResetPath();
    const engine::Vec3 d = at - here;
    if (engine::LengthXZ(d) > 1e-4f) transform().SetRotation(engine::LookRotation({d.x, 0, d.z}));
    if (cooldown_ <= 0 && swing_ <= 0) {
      // The minimum keeps swing_ above 0: with a windup of 0 the swing would never count as
      // pending and no blow would land. The cooldown starts together with the windup, so by
      // default the blow comes at 0.3 s and the next swing at 1.5 s.
      swing_ = std::max(attackWindup, 1e-4f);
      cooldown_ = attackCooldown;
      attacked.Invoke(*this);
    }
    return;
  }
  if (!agent || !agent->isActiveAndEnabled() || repath_ > 0) return;
  const bool going = agent->hasPath() || agent->pathPending();
  // A path in progress is kept until the player is 0.5 or more from where it was aimed. repath_
  // stays expired on this return, so the test repeats every frame.
  if (going && engine::LengthXZ(at - chased_) < 0.5f) return;
  agent->SetDestination(at);
  chased_ = at;
  repath_ = repathInterval;
}

}  // namespace kits
