// The player's health, supplies, pick-ups and the auto-attack aid.
#include <algorithm>

#include "engine/object.h"
#include "engine/template.h"
#include "game/core/archive_data.h"
#include "game/core/event_dispatcher.h"
#include "game/core/resource_manager.h"
#include "game/match/combat_link.h"
#include "game/match/game_manager.h"
#include "kits/fpc/player_damage_handler.h"
#include "kits/pool/spawn_pool.h"

namespace korvadine {

int GameManager::GetPlayerHealth() const {
  if (!_vp_FPPlayer_event || !_vp_FPPlayer_damage) return 0;
  // The fraction is cut off, so 94.9 reads as 94 and anything above 0 but below 1 reads as 0.
  return static_cast<int>(_vp_FPPlayer_damage->CurrentHealth());
}

// The exact value, with no rounding; DeathPlaceCheck passes it back as damage to take all the
// health there is.
float GameManager::CurrentPlayerHealth() const {
  return _vp_FPPlayer_event && _vp_FPPlayer_damage ? _vp_FPPlayer_damage->CurrentHealth() : 0.0f;
}

void GameManager::DamagePlayerHealth(float damage) {
  if (_vp_FPPlayer_damage) _vp_FPPlayer_damage->Damage(damage);
}

void GameManager::PlayerRevival() {
  // Back to the full 100, whatever the health was before.
  if (_vp_FPPlayer_damage) _vp_FPPlayer_damage->SetHealth(100);
}

engine::GameObject* GameManager::SpawnPool_Spawn(const engine::Template& tmpl) {
  return SpawnPool_Spawn(tmpl, {0, 0, 0}, engine::Quat(1, 0, 0, 0));
}

engine::GameObject* GameManager::SpawnPool_Spawn(const engine::Template& tmpl, const engine::Vec3& position,
                                                 const engine::Quat& rotation) {
  // Null without a pool, so callers check the result before they use it.
  return _spawnPool ? _spawnPool->Spawn(tmpl, position, rotation) : nullptr;
}

void GameManager::SpawnPool_DesSPawn(engine::GameObject* obj) {
  if (_spawnPool && obj) _spawnPool->Despawn(obj);
}

engine::GameObject* GameManager::CreateShootBullet(const engine::Template& bullet, const engine::Vec3& position,
                                                   const engine::Quat& rotation) {
  engine::GameObject* shot = SpawnPool_Spawn(bullet, position, rotation);
  if (shot) {
    // The shot is placed first and then handed to the combat link to fire; without a link it is
    // still returned, but not fired.
    if (CombatLink* link = CombatLink::Installed()) link->FireBullet(*shot);
  }
  return shot;
}

engine::GameObject* GameManager::CreatePickUpWeaponItem(const engine::Vec3& position, const std::string& weaponName) {
  // Nothing is dropped once the match is won or the last enemy is dead.
  if ((isGameEnd && _gameResult == GameResult::Win) || LivePeopleCount() <= 0) return nullptr;
  const engine::Template* pickUp = ResourceManager::GetInstance()->GetPickUpWeaponItem(weaponName);
  if (!pickUp) return nullptr;
  // Raised 0.7 above the given position.
  engine::GameObject* item = SpawnPool_Spawn(*pickUp, position + engine::Vec3{0, 0.7f, 0}, engine::Quat(1, 0, 0, 0));
  // A pooled object can come back with the scale its last use left on it.
  if (item) item->transform().SetLocalScale({1, 1, 1});
  return item;
}

void GameManager::TryAutoAttack() {
  CombatLink* link = CombatLink::Installed();
  IsCanRealDoAutoAttack = link && link->AutoAttackTargetReady();
}

void GameManager::AddBullets() {
  if (CombatLink* link = CombatLink::Installed()) link->RefillCurrentWeapon();
}

void GameManager::OnPlayerEnterAddBullets(float) {
  // The flag is cleared when the refill bar is stopped, so a refill that arrives after that does
  // nothing.
  if (isReloadWeaponBullet) AddBullets();
}

void GameManager::UseMedicalKit() {
  ArchiveData& archive = *ArchiveData::GetInstance();
  const int kits = archive.GetPlayerMedicalKitNum();
  // Compares the whole-number health: 94.9 still allows a kit, 95 does not. A refused call uses up
  // no kit.
  if (kits < 1 || !_vp_FPPlayer_damage || GetPlayerHealth() > 94) return;
  // Adds 40 up to the limit of 100: 50 becomes 90, 80 becomes 100.
  _vp_FPPlayer_damage->SetHealth(std::min(_vp_FPPlayer_damage->CurrentHealth() + 40.0f, 100.0f));
  archive.SetPlayerMedicalKitNum(kits - 1, true);
  // Raised after the new number is stored, so listeners that read the archive find it.
  Events().TriggerEvent(EventStringEnum::OnMedicalKitNumChanged);
}

void GameManager::PickUpWeapon(engine::GameObject* obj, const std::string& weaponName, int weaponIndex) {
  if (CombatLink* link = CombatLink::Installed()) link->GiveAndWieldWeapon(weaponName, weaponIndex);
  // Consumed whether or not the catalogue knows the weapon.
  SpawnPool_DesSPawn(obj);
}

}  // namespace korvadine
