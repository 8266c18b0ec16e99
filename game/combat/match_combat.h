#pragma once

#include "engine/object.h"
#include "kits/creature_ai/creature_ai_hooks.h"
#include "kits/fpc/fpc_hooks.h"
#include "kits/tactical_ai/tactical_ai_hooks.h"

namespace korvadine {

// The combat side of a match scene: installs the game's hooks into the controller and AI kits
// and the match driver's link to combat, for as long as this component lives.
class MatchCombat : public engine::Component,
                    public kits::FpcHooks,
                    public kits::TacticalAiHooks,
                    public kits::CreatureAiHooks {
 public:
  void Awake() override;
  void OnDestroy() override;

  // kits::FpcHooks
  void Fire(const engine::Template& bullet, const engine::Vec3& position, const engine::Quat& rotation) override;
  // The driver times the reload (a scoped weapon waits); without a driver the kit reloads itself.
  bool MagazineEmptied(kits::Weapon& weapon) override;
  // The HUD's reload bar.
  void ReloadStarted(float seconds) override;
  using kits::TacticalAiHooks::ReloadStarted;
  // The HUD's hurt flash.
  void PlayerHurt(float damage) override;
  // The HUD's revival offer answers; without a HUD the kit's death follows at once.
  bool PlayerHealthGone(const kits::DeathAnswer& answer) override;
  void GrenadeThrown(kits::Grenade& grenade) override;
  void GrenadeReached(engine::GameObject& targetRoot, const kits::Grenade& grenade) override;
  // Feeds the crosshair label (and through it the auto-attack aid).
  void CrosshairTracked(engine::Transform* target) override;
  // The aid's verdict of this frame makes the weapon fire on its own.
  bool AutoAttack() override;
  // Casings come from and go back to the match's pool; without a driver the kit makes its own.
  engine::GameObject* SpawnShell(const engine::Template& shell, const engine::Vec3& position,
                                 const engine::Quat& rotation) override;
  bool DespawnShell(engine::GameObject& shell) override;
  // kits::TacticalAiHooks
  void Fire(kits::AIGun& gun, const engine::Template* bullet, const engine::Vec3& position,
            const engine::Quat& rotation) override;
  // kits::CreatureAiHooks (a soldier's death reaches the driver through its AIPlayer instead)
  using kits::TacticalAiHooks::Died;
  void MeleeHit(kits::ZombieBody& body, engine::GameObject& target, float damage) override;
  void Died(kits::ZombieBody& body) override;
};

}  // namespace korvadine
