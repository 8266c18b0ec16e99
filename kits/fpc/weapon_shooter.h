#pragma once

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ref.h"

namespace engine {
class Template;
}

namespace kits {

class Weapon;
class WeaponHandler;

// Fires the weapon on its object while the hub's Attack is active: a shot every 1 / fireRate
// seconds, each taking one round from the magazine and sending `projectilesPerShot` projectiles
// with up to `spread` degrees of error on two axes. A grenade projectile is thrown by the kit
// (instantiated with `throwSpeed`); any other goes to the game's firing hook.
class WeaponShooter : public engine::Component {
 public:
  float fireRate = 10;  // shots per second
  int projectilesPerShot = 1;
  float spread = 0;  // degrees, each axis
  const engine::Template* projectile = nullptr;
  float throwSpeed = 12;                    // grenades only
  engine::Ref<engine::GameObject> muzzle;   // where projectiles leave; the camera without one
  const engine::Template* shell = nullptr;  // casing ejected per shot, through the pooling hook
  float shellLifetime = 2;

  // Fires one shot if the weapon is ready (interval elapsed, rounds loaded, not reloading, player
  // alive). Returns whether it fired.
  bool TryFire();
  // Seconds of game time until the next shot is allowed (0 when ready).
  double CooldownLeft() const;
  // Whether `projectile` is a grenade template (thrown by the kit, never sent to the hook).
  bool FiresGrenades() const;

  Weapon* weapon() const;
  WeaponHandler* handler() const;

  void Update() override;

 private:
  void Launch(const engine::Vec3& position, const engine::Quat& aim);
  void EjectShell(const engine::Vec3& position, const engine::Quat& rotation);

  double nextShotAt_ = 0;
};

}  // namespace kits
