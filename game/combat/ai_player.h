#pragma once

#include <string>

#include "engine/math.h"
#include "engine/object.h"
#include "game/core/game_types.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine
namespace kits {
class HitBox;
}

namespace korvadine {

// The game's side of a soldier, teammate or human-model zombie: which side it is on, its health
// as the match sees it, and the one moment of its death, reported to the match driver.
class AIPlayer : public engine::Component {
 public:
  engine::Ref<engine::GameObject> AI_Player;  // the body the tactical AI kit drives
  engine::Ref<kits::HitBox> _grenadeHitbox;
  static constexpr const char* kDefaultUsedWeaponName = "AK47";
  std::string usedWeaponName = kDefaultUsedWeaponName;
  engine::Vec3 deathPosition{0, 0, 0};
  float _maxAIHp = 0;
  float _enemyHealth = 10;
  GameType _currentGameType = GameType::Unknown;
  bool isHeadShot = false;
  engine::Ref<engine::AudioSource> _audioSource;
  const engine::AudioClip* _hurtClip = nullptr;
  const engine::AudioClip* _deathClip = nullptr;
  bool isTeamer = false;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void SetAIPlayerHp(float targetHp);
  // Health as a percentage of the spawned health, never below 0.
  float GetHealthPrecent() const;
  // Health left; 0 or less is the killing hit. A body already cleared keeps its last health.
  float ApplyDamage(float damage);
  bool IsAIDead() const { return isAIDead; }
  // True while alive runs the death sequence; false, or true again, only stores the value.
  void SetIsAIDead(bool value);
  void OnGameEnd();

 private:
  bool isAIDead = false;
};

}  // namespace korvadine
