/*
 * Supplies the audio manager with access to the enemy guns' volume fields and registers the weapon
 * handling component. The manager gets a pointer to one adapter, whose GunOn finds the AIGun that
 * the two volume methods then expose by reference.
 */
#include "game/combat/register_combat.h"

#include "engine/types.h"
#include "game/combat/weapon_handle_control.h"
#include "game/core/audio_manager.h"
#include "kits/tactical_ai/ai_gun.h"

namespace korvadine {

namespace {
class EnemyGunSoundVolumes : public GunSoundVolumes {
 public:
  engine::Component* GunOn(const engine::GameObject& object) const override {
    return object.GetComponent<kits::AIGun>();
  }
  float& BulletVolume(engine::Component& gun) const override {
    // The unchecked cast relies on gun being an AIGun, such as GunOn returns.
    return static_cast<kits::AIGun&>(gun).bulletSoundVolume;
  }
  float& ReloadVolume(engine::Component& gun) const override {
    return static_cast<kits::AIGun&>(gun).reloadSoundVolume;
  }
};
// Lives at namespace scope because its address is handed out at registration.
const EnemyGunSoundVolumes enemyGunSoundVolumes;
}  // namespace

void RegisterCombatTypes(engine::TypeRegistry& r) {
  AudioVolumeRunTimeManager::SetGunSoundVolumes(&enemyGunSoundVolumes);
  r.Component<WeaponHandleControl>("WeaponHandleControl");
}

}  // namespace korvadine
