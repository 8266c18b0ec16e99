/*
 * Gives the player's activities their clock and answers weapon queries by passing them to the
 * handler and inventory found among the children. Both components are held after the first
 * successful search and looked up again once the reference is empty.
 */
#include "kits/fpc/player_event_hub.h"

#include "engine/runtime.h"
#include "kits/fpc/inventory.h"
#include "kits/fpc/weapon_handler.h"

namespace kits {

void PlayerEventHub::Awake() {
  const engine::Time* clock = &runtime().time();
  for (Activity* a : {&Dead, &Attack, &Zoom, &Reload}) a->SetClock(clock);
}

WeaponHandler* PlayerEventHub::weaponHandler() const {
  if (!weaponHandler_) weaponHandler_ = GetComponentInChildren<WeaponHandler>(true);
  return weaponHandler_.get();
}

Inventory* PlayerEventHub::inventory() const {
  if (!inventory_) inventory_ = GetComponentInChildren<Inventory>(true);
  return inventory_.get();
}

const std::string& PlayerEventHub::CurrentWeaponName() const {
  // Static, so the returned reference stays valid after the call.
  static const std::string kNone;
  const WeaponHandler* h = weaponHandler();
  return h ? h->CurrentWeaponName() : kNone;
}

int PlayerEventHub::CurrentWeaponAmmoCount() const {
  const Inventory* i = inventory();
  return i ? i->CurrentWeaponAmmoCount() : 0;
}

int PlayerEventHub::CurrentWeaponClipCount() const {
  const Inventory* i = inventory();
  return i ? i->CurrentWeaponClipCount() : 0;
}

}  // namespace kits
