/*
 * Describes the first-person kit's data records and components to the engine's type registry,
 * pairing a string name with each type and with a pointer to each listed member. The registry is
 * passed in by the caller and nothing is kept here. Names are literals separate from the C++
 * members, so renaming a member leaves its registered name as it was.
 */
#include "engine/types.h"
#include "kits/fpc/camera_shake.h"
#include "kits/fpc/crosshair.h"
#include "kits/fpc/grenade.h"
#include "kits/fpc/inventory.h"
#include "kits/fpc/item_type.h"
#include "kits/fpc/player_damage_handler.h"
#include "kits/fpc/player_event_hub.h"
#include "kits/fpc/player_input.h"
#include "kits/fpc/player_motor.h"
#include "kits/fpc/weapon.h"
#include "kits/fpc/weapon_handler.h"
#include "kits/fpc/weapon_shooter.h"
#include "kits/register_kits.h"

namespace kits {

void RegisterFpcTypes(engine::TypeRegistry& r) {
  // Only the icon is listed; the name that WeaponHandler matches weapons by is not among these
  // fields.
  r.Record<ItemType>("ItemType").Field("icon", &ItemType::icon);
  r.Record<UnitType>("UnitType").Field("icon", &UnitType::icon).Field("capacity", &UnitType::capacity);
  r.Component<PlayerEventHub>("PlayerEventHub").Field("firstPersonView", &PlayerEventHub::firstPersonView);
  r.Component<PlayerInput>("PlayerInput")
      .Field("allowGameplayInput", &PlayerInput::allowGameplayInput)
      .Field("mouseLookSensitivity", &PlayerInput::mouseLookSensitivity);
  r.Component<PlayerDamageHandler>("PlayerDamageHandler")
      .Field("maxHealth", &PlayerDamageHandler::maxHealth)
      .Field("minDeathDelay", &PlayerDamageHandler::minDeathDelay)
      .Field("maxDeathDelay", &PlayerDamageHandler::maxDeathDelay);
  r.Component<Inventory>("Inventory");
  // No fields to set: the handler finds its hub and inventory among its parents and its weapons
  // among its children at run time.
  r.Component<WeaponHandler>("WeaponHandler");
  // roundsLoaded is left out because it is the running magazine count, which shots and reloads
  // change, not a setting.
  r.Component<Weapon>("Weapon")
      .Field("itemType", &Weapon::itemType)
      .Field("unitType", &Weapon::unitType)
      .Field("magazineSize", &Weapon::magazineSize)
      .Field("startRounds", &Weapon::startRounds)
      .Field("reloadDuration", &Weapon::reloadDuration);
  // The time of the next allowed shot is private running state and stays unregistered. fireRate is
  // a rate, not a delay: 10 means 0.1 seconds between shots.
  r.Component<WeaponShooter>("WeaponShooter")
      .Field("fireRate", &WeaponShooter::fireRate)
      .Field("projectilesPerShot", &WeaponShooter::projectilesPerShot)
      .Field("spread", &WeaponShooter::spread)
      .Field("projectile", &WeaponShooter::projectile)
      .Field("throwSpeed", &WeaponShooter::throwSpeed)
      .Field("muzzle", &WeaponShooter::muzzle)
      .Field("shell", &WeaponShooter::shell)
      .Field("shellLifetime", &WeaponShooter::shellLifetime);
  r.Component<Grenade>("Grenade")
      .Field("fuse", &Grenade::fuse)
      .Field("radius", &Grenade::radius)
      .Field("mask", &Grenade::mask);
  r.Component<CameraShake>("CameraShake")
      .Field("decay", &CameraShake::decay)
      .Field("maxStrength", &CameraShake::maxStrength);
  r.Component<PlayerMotor>("PlayerMotor")
      .Field("walkSpeed", &PlayerMotor::walkSpeed)
      .Field("lookRate", &PlayerMotor::lookRate)
      .Field("maxPitch", &PlayerMotor::maxPitch)
      .Field("radius", &PlayerMotor::radius)
      .Field("height", &PlayerMotor::height)
      .Field("stepHeight", &PlayerMotor::stepHeight)
      .Field("collisionMask", &PlayerMotor::collisionMask);
  r.Component<Crosshair>("Crosshair")
      .Field("assistedRadius", &Crosshair::assistedRadius)
      .Field("range", &Crosshair::range)
      .Field("interval", &Crosshair::interval)
      .Field("targetMask", &Crosshair::targetMask)
      .Field("blockerMask", &Crosshair::blockerMask);
}

}  // namespace kits
