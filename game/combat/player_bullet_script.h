#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/object.h"
#include "engine/physics/physics.h"
#include "engine/ref.h"
#include "engine/routine.h"

namespace engine {
class AudioClip;
class AudioSource;
class Template;
}  // namespace engine

namespace korvadine {

// One pooled bullet: an instant ray cast at the end of the frame it was fired in, applying the
// hit to the player or to an AI combatant's hit box, then back to the pool after its life time.
class PlayerBulletScript : public engine::Component {
 public:
  static constexpr float kHeadShotDamage = 100;
  static constexpr float kMissDistance = 1000;

  const engine::AudioClip* _woodClip = nullptr;
  const engine::AudioClip* _ironClip = nullptr;
  const engine::AudioClip* _wallClip = nullptr;
  bool isAWM = false;
  std::uint32_t IgnoreWalkThru_EnemyTeam = 0xD067B3EB;  // enemies' bullets
  std::uint32_t IgnoreWalkThru_EnemyTeam_Team = 0xD067BFEB;
  std::uint32_t ExternalBlockers = 0x9527BFEB;  // everyone else's
  bool isFromEnemy = false;
  bool isFromTeamer = false;
  std::string _woodTag = "Wood";
  std::string _ironTag = "Iron";
  std::string _iceWallTag = "IceWall";
  float damage = 1;
  // Set by the shooter on every shot (a pooled bullet serves many): its skill's damage factor.
  float shooterDamageScale = 1;
  float force = 10;
  bool isShotGun = false;
  // The launcher's shell and the tracer are authored here; what they do on a hit comes with the
  // explosives and effects.
  bool isHowitzer = false;
  const engine::Template* howitzerBulletObj = nullptr;
  const engine::Template* _bulletTrack = nullptr;
  int damageSpace = 1;
  float Range = 100;
  float _lifeTime = 0.5f;
  std::uint32_t LayerMask = 0;
  engine::Vec3 _startPositon{0, 0, 0};
  engine::Vec3 _endPosition{0, 0, 0};

  void Awake() override;

  void DoTryHit();
  bool TryHit();
  void TrySpawnFX();
  // An impact effect from the pool at the hit, facing into the surface.
  void SpawnObj(const engine::Vec3& position, const engine::Template* tmpl, const engine::RaycastHit& hit);
  // A fresh tracer from the start to the end of the shot (none for a launcher shell).
  void CreateBulletTrack();
  // The launcher's travelling shell from the scene's "RPGFirePosition" (or the bullet) to `target`.
  void HowitzerDoCreate(const engine::Vec3& target, bool timeDoBomb);

 private:
  engine::Routine Shot();
  // Blood, or the surface's effect and sound.
  bool HitBody(engine::GameObject& hitObject);
  void HitSurface(const engine::GameObject& hitObject);

  // The catalogue's effect templates, taken when the bullet object is created.
  const engine::Template* _woodEffect = nullptr;
  const engine::Template* _ironEffect = nullptr;
  const engine::Template* _bloodEffect = nullptr;
  const engine::Template* _bloodEffect_Zombie = nullptr;
  const engine::Template* _groundEffect = nullptr;
  const engine::Template* _iceWallEffect = nullptr;
  engine::Ref<engine::AudioSource> audio_;

  engine::Vec3 m_RayOrigin{0, 0, 0};
  engine::Vec3 m_RayDirection{0, 0, 1};
  std::optional<engine::RaycastHit> m_Hit;
  engine::RoutineHandle shot_;
};

}  // namespace korvadine
