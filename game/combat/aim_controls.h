#pragma once

#include <cstdint>
#include <string>

#include "engine/object.h"
#include "engine/routine.h"

namespace engine {
class Transform;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine
namespace kits {
class PlayerEventHub;
class ZombieBody;
}  // namespace kits

namespace korvadine {

class AIPlayer;

// "HP: 38%": the share as the label shows it, rounded half away from zero; "" at 0 or below.
std::string HealthLabelText(float percent);

// The health label under the crosshair, fed by the controller kit's tracking hook.
class CrossHairHp : public engine::Component {
 public:
  static engine::Ref<CrossHairHp> instance;

  engine::Ref<engine::ui::Text> nameLable;
  std::uint32_t enemyMask = 1u << 25;
  float AssistedTargetingRadius = 1;
  engine::Ref<kits::PlayerEventHub> Player;
  engine::Ref<engine::Transform> m_CurrentTrackedEnemy;
  bool isTeamer = false;

  void Awake() override;
  void Update() override;

  // What the crosshair has under it now (nullptr for nothing).
  void SetTracked(engine::Transform* target);

 private:
  // The combatant behind a target: through its hit box's ragdoll manager, or its own AIPlayer.
  static AIPlayer* CombatantOf(engine::Transform& target);
  // The same and the zombie body, searched once per target (the label reads them every frame)
  // and again only when the one held is gone.
  AIPlayer* TrackedCombatant(engine::Transform& target);
  kits::ZombieBody* TrackedZombie(engine::Transform& target);

  engine::Ref<engine::Transform> combatantFor_;
  engine::Ref<AIPlayer> combatant_;
  engine::Ref<engine::Transform> zombieFor_;
  engine::Ref<kits::ZombieBody> zombie_;
};

// A health bar above a combatant's head, turned to face the player. A body without an AIPlayer
// (a wave zombie) is read through the creature kit's body on its root instead.
class EnemyBloodSlider : public engine::Component {
 public:
  engine::Ref<engine::Transform> _tartgetPlayer;
  engine::Ref<engine::ui::Image> _bloodSlideImg;
  engine::Ref<AIPlayer> _targetAIPlayer;

  void Start() override;
  void Update() override;
  void LateUpdate() override;

  // The share of health the bar shows, 0..100.
  float HealthPercent() const;

 private:
  engine::Ref<kits::ZombieBody> _zombieBody;
};

// Turns to face the player, upright.
class LookAt : public engine::Component {
 public:
  engine::Ref<engine::Transform> _tartgetPlayer;

  void Start() override;
  void Update() override;
  void LateUpdate() override;
};

// On each scoped weapon: tells the scope button when the weapon comes out and goes away.
class WeaponZoomSelected : public engine::Component {
 public:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::RoutineHandle announce_;
};

}  // namespace korvadine
