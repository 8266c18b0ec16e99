/*
 * Turns an active Attack into timed shots. Each Update asks TryFire, which checks the wielded
 * weapon and the player's state, pays one round, sets the time of the next shot, then launches the
 * projectiles and ejects a shell. Grenades are instantiated and given a velocity here, while other
 * projectiles go to the game's hook. Shells come from the pooling hook when it supplies one and
 * are instantiated otherwise.
 */
#include "kits/fpc/weapon_shooter.h"

#include <algorithm>

#include "engine/physics/collider.h"
#include "engine/runtime.h"
#include "engine/template.h"
#include "engine/types.h"
#include "kits/fpc/fpc_hooks.h"
#include "kits/fpc/grenade.h"
#include "kits/fpc/inventory.h"
#include "kits/fpc/player_event_hub.h"
#include "kits/fpc/weapon.h"
#include "kits/fpc/weapon_handler.h"

namespace kits {

Weapon* WeaponShooter::weapon() const { return GetComponent<Weapon>(); }

WeaponHandler* WeaponShooter::handler() const { return GetComponentInParent<WeaponHandler>(); }

// nextShotAt_ is an absolute game time, so the difference turns negative once it has passed and is
// clamped to 0.
double WeaponShooter::CooldownLeft() const { return std::max(0.0, nextShotAt_ - runtime().time().time()); }

bool WeaponShooter::FiresGrenades() const {
  if (!projectile) return false;
  for (const engine::ComponentNode& c : projectile->root.Components()) {
    if (c.info && c.info->type == typeid(Grenade)) return true;
  }
  return false;
}

void WeaponShooter::Update() {
  WeaponHandler* h = handler();
  PlayerEventHub* hub = h ? h->hub() : nullptr;
  if (hub && hub->Attack.Active()) TryFire();
}

bool WeaponShooter::TryFire() {
  Weapon* w = weapon();
  WeaponHandler* h = handler();
  PlayerEventHub* hub = h ? h->hub() : nullptr;
  if (!w || !h || !hub || h->CurrentWeapon() != w) return false;
  if (hub->Dead.Active() || hub->Reload.Active() || CooldownLeft() > 0) return false;
  if (w->unitType) {
    Inventory* inv = h->inventory();
    // Last of the checks because it takes the round: a refusal after it would cost ammunition
    // without a shot. Weapons without a unit type skip it and fire for free.
    if (!inv || !inv->TryRemoveUnits(*w, 1)) return false;
  }
  // Counted from now: a shot at 5.0 with fireRate 10 allows the next at 5.1. A rate of zero or
  // less sets no wait, leaving one shot per Update.
  nextShotAt_ = runtime().time().time() + (fireRate > 0 ? 1.0 / fireRate : 0.0);

  const engine::Transform& from = muzzle ? muzzle->transform() : h->transform();
  const engine::Vec3 position = from.position();
  const engine::Quat aim = from.rotation();
  engine::Random& random = runtime().random();
  // At least one launch even when the count is zero or negative; the whole burst has cost a single
  // round.
  for (int i = 0; i < std::max(1, projectilesPerShot); ++i) {
    engine::Quat rotation = aim;
    if (spread > 0) {
      // Drawn anew for each projectile: a spread of 2 gives between -2 and 2 degrees on x and on
      // y, with no roll. Multiplying on the right applies the error in the aim's own frame.
      const engine::Vec3 error{random.Range(-spread, spread), random.Range(-spread, spread), 0};
      rotation = aim * engine::QuatFromEuler(error);
    }
    Launch(position, rotation);
  }
  EjectShell(position, aim);
  return true;
}

void WeaponShooter::Launch(const engine::Vec3& position, const engine::Quat& rotation) {
  if (!projectile) return;
  if (!FiresGrenades()) {
    FpcHooksOf(runtime()).Fire(*projectile, position, rotation);
    return;
  }
  engine::GameObject* thrown = runtime().Instantiate(*projectile, position, rotation);
  if (auto* body = thrown->GetComponent<engine::Rigidbody>())
    body->SetVelocity(rotation * engine::kForward * throwSpeed);
}

void WeaponShooter::EjectShell(const engine::Vec3& position, const engine::Quat& rotation) {
  if (!shell) return;
  engine::Runtime& rt = runtime();
  FpcHooks& hooks = FpcHooksOf(rt);
  engine::GameObject* pooled = hooks.SpawnShell(*shell, position, rotation);
  // No shell from the hook: a plain instance is made and its delayed destruction is booked right
  // away.
  if (!pooled) {
    rt.Destroy(rt.Instantiate(*shell, position, rotation), shellLifetime);
    return;
  }
  // Scheduled on the handler, which outlives this weapon's object being put away.
  WeaponHandler* owner = handler();
  rt.scheduler().Invoke(owner, shellLifetime, [&rt, shell = engine::Ref<engine::GameObject>(pooled)] {
    // The Ref reads empty if the shell was destroyed during the wait.
    if (!shell) return;
    // A shell the hook does not take back is destroyed instead.
    if (!FpcHooksOf(rt).DespawnShell(*shell)) rt.Destroy(shell.get());
  });
}

}  // namespace kits
