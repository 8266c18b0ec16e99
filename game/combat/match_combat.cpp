/*
 * Connects the controller, soldier and creature kits to the match. MatchCombat passes kit
 * callbacks on to the match driver, the HUD, the crosshair label or the game's grenade and zombie
 * handlers, while Link serves the driver in the other direction, with combatants, bombs and the
 * player's weapons. Both are put in place when the component wakes and taken out when it is
 * destroyed. The driver, HUD and label are looked up anew in the calls that need them, so a
 * callback that finds one absent does nothing or reports that it was not handled. A soldier's shot
 * uses both halves: the driver spawns it and the link fires it.
 */
#include "game/combat/match_combat.h"

#include <memory>

#include "engine/runtime.h"
#include "game/combat/ai_player.h"
#include "game/combat/aim_controls.h"
#include "game/combat/explosive_hooks.h"
#include "game/combat/opponent_skill.h"
#include "game/combat/player_bullet_script.h"
#include "game/combat/weapon_handle_control.h"
#include "game/combat/zombie_hooks.h"
#include "game/core/event_dispatcher.h"
#include "game/core/weapon_item.h"
#include "game/core/weapon_manager.h"
#include "game/match/combat_link.h"
#include "game/match/game_manager.h"
#include "game/match/match_screens.h"
#include "kits/tactical_ai/ai_gun.h"

namespace korvadine {

namespace {

// Keeps no state: the weapon control and the crosshair are fetched and checked for null in the
// calls that use them, so the link does not depend on when they appear or go.
class Link : public CombatLink {
 public:
  void SetAIPlayerHp(engine::GameObject& combatant, float health) override {
    if (auto* ai = combatant.GetComponentInChildren<AIPlayer>(true)) ai->SetAIPlayerHp(health);
  }
  engine::GameObject* BombObject(C4Explosion_Competitive* bomb) override { return DefuseBombObject(bomb); }
  void DestroyC4Bomb(engine::GameObject& bomb) override { DestroyDefuseBomb(bomb); }
  // The tracked transform may be just one part of a body, so the AIPlayer is searched from its
  // root. A target without one, a teammate or a dead combatant gives false, and so does a grenade
  // in hand or no current weapon.
  bool AutoAttackTargetReady() override {
    const CrossHairHp* crosshair = CrossHairHp::instance.get();
    engine::Transform* target = crosshair ? crosshair->m_CurrentTrackedEnemy.get() : nullptr;
    if (!target) return false;
    const AIPlayer* ai = target->root().gameObject().GetComponentInChildren<AIPlayer>(true);
    if (!ai || ai->isTeamer || ai->IsAIDead()) return false;
    WeaponHandleControl* weapons = WeaponHandleControl::Instance.get();
    if (!weapons || !weapons->VPWeaponHandle()) return false;
    const WeaponItem* current = weapons->GetCurrentWeaponItem();
    return current && !current->isGrenade;
  }
  void GiveAndWieldWeapon(const std::string& weaponName, int weaponIndex) override {
    WeaponHandleControl* weapons = WeaponHandleControl::Instance.get();
    if (!weapons || !WeaponManager::Instance || !weapons->VPWeaponHandle()) return;
    // The index serves only as a bound here, since the record itself is found by name. With 10
    // weapons, index 9 goes on and index 10 is refused.
    if (weaponIndex >= static_cast<int>(WeaponManager::Instance->weapons.size())) return;
    if (const WeaponItem* record = weapons->GetWeaponItemByName(weaponName)) {
      weapons->UpdateWeaponItemState(*record);
      weapons->SetWeaponByName(weaponName);
    }
  }
  bool CanRefillCurrentWeapon() override {
    WeaponHandleControl* weapons = WeaponHandleControl::Instance.get();
    return weapons && weapons->VPWeaponHandle() && weapons->GetIsCanReload();
  }
  void RefillCurrentWeapon() override {
    WeaponHandleControl* weapons = WeaponHandleControl::Instance.get();
    if (!weapons || !weapons->VPWeaponHandle()) return;
    const WeaponItem* current = weapons->GetCurrentWeaponItem();
    if (!current) return;
    // bulletNum + the inventory's figure − spare − loaded; the two ammunition figures are one.
    const int add = current->bulletNum + weapons->GetCurrentWeaponItemAmmoMaxCount() -
                    weapons->GetCurrentWeaponItemAmmoClipCount() - weapons->GetWeaponItemAmmoCount();
    // With bulletNum 30, both ammunition figures at 90 and 12 loaded, add is 30 + 90 - 90 - 12 =
    // 18. A full weapon comes to 0 and an overfull one to less, and neither is given anything.
    if (add > 0) weapons->AddWeaponUnits(*current, add);
  }
  void FireBullet(engine::GameObject& bullet) override {
    auto* script = bullet.GetComponent<PlayerBulletScript>();
    if (!script) return;
    // Raised before the hit is known: DoTryHit only starts a routine, and its ray is cast at the
    // end of the frame.
    if (script->isAWM) Events().TriggerEvent(EventStringEnum::OnWeaponFired);
    script->DoTryHit();
  }
};

}  // namespace

// Each install here has its counterpart in OnDestroy. A hook added to one must be added to the
// other, or a kit could go on calling a component that is gone.
void MatchCombat::Awake() {
  kits::InstallFpcHooks(*this, *this);
  kits::InstallTacticalAiHooks(*this, *this);
  kits::InstallCreatureAiHooks(*this, *this);
  CombatLink::Install(std::make_unique<Link>());
}

void MatchCombat::OnDestroy() {
  kits::UninstallFpcHooks(*this);
  kits::UninstallTacticalAiHooks(*this);
  kits::UninstallCreatureAiHooks(*this);
  CombatLink::Install(nullptr);
}

void MatchCombat::Fire(const engine::Template& bullet, const engine::Vec3& position, const engine::Quat& rotation) {
  if (GameManager* driver = GameManager::Instance.get()) driver->CreateShootBullet(bullet, position, rotation);
}

// True means the driver was asked, whatever TryReload made of the request.
bool MatchCombat::MagazineEmptied(kits::Weapon&) {
  GameManager* driver = GameManager::Instance.get();
  if (!driver) return false;
  driver->TryReload();
  return true;
}

void MatchCombat::ReloadStarted(float seconds) {
  if (MatchScreens* screens = MatchScreens::Installed()) screens->WeaponReloadUIStart(seconds, false);
}

void MatchCombat::PlayerHurt(float) {
  if (MatchScreens* screens = MatchScreens::Installed()) screens->ShowHurtImage();
}

// The answer is captured by value because the HUD may call it after this method has returned.
// Without a HUD the result is false and the answer is not called from here.
bool MatchCombat::PlayerHealthGone(const kits::DeathAnswer& answer) {
  MatchScreens* screens = MatchScreens::Installed();
  return screens && screens->RevivalPlaying([answer](bool revived) { answer(revived); });
}

// A soldier's shot, scaled by the OpponentSkill on the root of the body that holds the gun; a body
// without that component shoots at scale 1.
void MatchCombat::Fire(kits::AIGun& gun, const engine::Template* bullet, const engine::Vec3& position,
                       const engine::Quat& rotation) {
  GameManager* driver = GameManager::Instance.get();
  if (!bullet || !driver) return;
  const auto* skill = gun.transform().root().gameObject().GetComponent<OpponentSkill>();
  const float scale = skill ? skill->DamageScale() : 1.0f;
  // The bullet reads its scale when it lands, after this frame: it is set before the shot leaves.
  engine::GameObject* shot = driver->SpawnPool_Spawn(*bullet, position, rotation);
  if (!shot) return;
  if (auto* script = shot->GetComponent<PlayerBulletScript>()) script->shooterDamageScale = scale;
  // Spawning alone is not enough: FireBullet reaches DoTryHit, which starts both the hit test and
  // the timer that returns the bullet to the pool.
  if (CombatLink* link = CombatLink::Installed()) link->FireBullet(*shot);
}

void MatchCombat::GrenadeThrown(kits::Grenade& grenade) { OnGrenadeThrown(grenade); }

void MatchCombat::GrenadeReached(engine::GameObject& targetRoot, const kits::Grenade& grenade) {
  OnGrenadeReached(targetRoot, grenade);
}

bool MatchCombat::AutoAttack() {
  GameManager* driver = GameManager::Instance.get();
  return driver && driver->IsCanRealDoAutoAttack;
}

engine::GameObject* MatchCombat::SpawnShell(const engine::Template& shell, const engine::Vec3& position,
                                            const engine::Quat& rotation) {
  GameManager* driver = GameManager::Instance.get();
  return driver ? driver->SpawnPool_Spawn(shell, position, rotation) : nullptr;
}

// False leaves the casing with the kit, which matches SpawnShell returning nullptr when there is
// no driver.
bool MatchCombat::DespawnShell(engine::GameObject& shell) {
  GameManager* driver = GameManager::Instance.get();
  if (!driver) return false;
  driver->SpawnPool_DesSPawn(&shell);
  return true;
}

// A null target is passed on as well, since that is how the label learns that nothing is under the
// crosshair.
void MatchCombat::CrosshairTracked(engine::Transform* target) {
  if (CrossHairHp* label = CrossHairHp::instance.get()) label->SetTracked(target);
}

void MatchCombat::MeleeHit(kits::ZombieBody& body, engine::GameObject& target, float damage) {
  OnZombieMeleeHit(body, target, damage);
}

void MatchCombat::Died(kits::ZombieBody& body) { OnZombieDied(body); }

}  // namespace korvadine
