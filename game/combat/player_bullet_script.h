#pragma once

#include <cstdint>
#include <optional>

#include "engine/object.h"
#include "engine/physics/physics.h"
#include "engine/routine.h"
#include "game/core/game_types.h"

namespace engine {
class Template;
}

namespace korvadine {

// One pooled bullet: an instant ray cast at the end of the frame it was fired in, applying the
// hit to the player or to an AI combatant's hit box, then back to the pool after its life time.
class PlayerBulletScript : public engine::Component {
 public:
  bool isAWM = false;
  std::uint32_t IgnoreWalkThru_EnemyTeam = 0xD067B3EB;  // enemies' bullets
  std::uint32_t IgnoreWalkThru_EnemyTeam_Team = 0xD067BFEB;
  std::uint32_t ExternalBlockers = 0x9527BFEB;  // everyone else's
  bool isFromEnemy = false;
  bool isFromTeamer = false;
  float damage = 1;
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
  GameType _currentGameType = GameType::Unknown;

  void DoTryHit();
  bool TryHit();
  void TrySpawnFX();

 private:
  engine::Routine Shot();

  engine::Vec3 m_RayOrigin{0, 0, 0};
  engine::Vec3 m_RayDirection{0, 0, 1};
  std::optional<engine::RaycastHit> m_Hit;
  engine::RoutineHandle shot_;
};

}  // namespace korvadine
