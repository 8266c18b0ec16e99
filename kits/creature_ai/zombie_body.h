#pragma once

#include "engine/listeners.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/physics/physics.h"
#include "engine/ref.h"

namespace engine {
class NavMeshAgent;
}

namespace kits {

// Who dealt a blow, as the damage entry is told.
enum class CreatureTargetType : int { None = 0, Player = 1, AI = 2 };

// A zombie: whole-number health, a damage entry, and a chase of the player with its agent that
// ends in melee swings. A swing starts when the player is within `attackRange` and the cooldown
// has passed; `attackWindup` later, if the player is still in reach and no static geometry stands
// between, the blow lands through the game's MeleeHit hook. Death (once) stops the chase, lets
// the body fall through its ragdoll when it has one, and runs `died` and the Died hook. The
// notifications are per body: the game's components on the template listen with themselves as
// owners.
class ZombieBody : public engine::Component {
 public:
  int startingHealth = 100;
  int currentHealth = 100;
  float attackRange = 1.6f;  // metres between pivots, in x and z
  float attackDamage = 10;
  float attackCooldown = 1.5f;  // seconds from one swing to the next
  float attackWindup = 0.3f;    // seconds from the swing to the blow
  float repathInterval = 0.5f;
  engine::LayerMask attackMask = engine::kDefaultRaycastLayers;

  // Lowers health by `amount` whole points. `attacker` (may be null) and `ragdollForce` push the
  // body when the blow kills. Nothing once dead or for an amount of 0 or less.
  void Damage(int amount, CreatureTargetType targetType = CreatureTargetType::None,
              engine::GameObject* attacker = nullptr, int ragdollForce = 100);
  // Sets both the starting and the current health; 0 or less kills.
  void SetHealth(int value);
  bool dead() const { return dead_; }
  bool swinging() const { return swing_ > 0; }

  engine::Listeners<ZombieBody&> died;
  engine::Listeners<ZombieBody&> attacked;      // a swing began (the attack sound)
  engine::Listeners<ZombieBody&, int> injured;  // a blow it lived through, with the amount

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Die(const engine::GameObject* attacker, int ragdollForce);
  bool InReach(const engine::GameObject& target) const;

  engine::Ref<engine::NavMeshAgent> agent_;
  bool dead_ = false;
  float cooldown_ = 0;
  float swing_ = 0;  // seconds until a started swing lands
  float repath_ = 0;
  engine::Vec3 chased_{0, 0, 0};
};

}  // namespace kits
