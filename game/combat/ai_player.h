#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine
namespace kits {
class HitBox;
}

namespace korvadine {

// The game's side of a soldier, teammate or human-model zombie: which side it is on, its health
// as the match sees it, its flinches and fall, and the one moment of its death, reported to the
// match driver.
class AIPlayer : public engine::Component {
 public:
  engine::Ref<engine::GameObject> AI_Player;  // the body the AI kit drives; cleared at death
  engine::Ref<kits::HitBox> _grenadeHitbox;
  static constexpr const char* kDefaultUsedWeaponName = "AK47";
  std::string usedWeaponName = kDefaultUsedWeaponName;
  engine::Vec3 deathPosition{0, 0, 0};
  float _maxAIHp = 0;
  float _enemyHealth = 10;
  bool isHeadShot = false;
  engine::Ref<engine::AudioSource> _audioSource;
  const engine::AudioClip* _hurtClip = nullptr;
  const engine::AudioClip* _deathClip = nullptr;
  bool isTeamer = false;
  std::function<void()> shottedCallBack;
  std::function<void()> shottedCallBack_Dead;
  bool isPlayingShotGun = false;

  // Seconds from an enemy's death to its weapon drop, outside and inside Zombie matches.
  static constexpr double kDropDelay = 4.95;
  static constexpr double kZombieDropDelay = 2;
  // Every pellet of one blast lands within this window and makes one reaction.
  static constexpr double kShotGunBatch = 0.05;
  static constexpr double kBoneColliderDelay = 0.1;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  void SetAIPlayerHp(float targetHp);
  // Health as a percentage of the spawned health, never below 0; 0 before any health is set.
  float GetHealthPrecent() const;
  // Health left; 0 or less is the killing hit. A body already cleared keeps its last health.
  float ApplyDamage(float damage);
  // An explosion: always 100, never a headshot, its reaction batched like a shotgun's.
  void ApplyDamageGrenade(const engine::Vec3& direction);
  void ApplyRigidoll(const std::vector<int>& parts, const engine::Vec3& addForce, kits::HitBox* hitbox, bool isdead,
                     bool isShotGun);
  bool IsAIDead() const { return isAIDead; }
  // True while alive runs the death sequence; false, or true again, only stores the value.
  void SetIsAIDead(bool value);
  void OnGameEnd();
  engine::RoutineHandle DelayTimeCallBack(double seconds, std::function<void()> callback);

 private:
  engine::Routine ShotGunCoroutine(double seconds);
  void DropWeapon();
  void ZombieBodyGone();

  bool isAIDead = false;
  // True while this component damages its own body, whose death the caller then decides.
  bool applyingDamage_ = false;
};

}  // namespace korvadine
