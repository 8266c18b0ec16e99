/*
 * Keeps at most one of the player's weapons in hand and runs reloading for it. Awake puts the
 * weapons away and hooks into the hub's Reload activity: TryReload asks it to start, the condition
 * added here can refuse, onStart launches a timed routine, and that routine refills the magazine
 * and stops the activity. Changes of weapon go through Wield, whose listeners hear of the new
 * weapon once it is active.
 */
#include "kits/fpc/weapon_handler.h"

#include <utility>

#include "engine/runtime.h"
#include "kits/fpc/fpc_hooks.h"
#include "kits/fpc/inventory.h"
#include "kits/fpc/item_type.h"
#include "kits/fpc/player_event_hub.h"
#include "kits/fpc/weapon.h"
#include "kits/fpc/weapon_shooter.h"

namespace kits {

PlayerEventHub* WeaponHandler::hub() const {
  // Looked up on first use and again whenever the Ref reads empty, so a failed search is retried
  // on the next call.
  if (!hub_) hub_ = GetComponentInParent<PlayerEventHub>();
  return hub_.get();
}

Inventory* WeaponHandler::inventory() const {
  if (!inventory_) inventory_ = GetComponentInParent<Inventory>();
  return inventory_.get();
}

void WeaponHandler::Awake() {
  // Nothing is wielded until the game asks.
  for (Weapon* w : Weapons()) w->gameObject().SetActive(false);
  // The weapons are already put away by now, so that holds even without a hub; only reloading
  // needs one.
  PlayerEventHub* h = hub();
  if (!h) return;
  h->Reload.startConditions.push_back([self = engine::Ref<WeaponHandler>(this)] {
    if (!self) return true;  // not this handler's call any more
    const Weapon* w = self->CurrentWeapon();
    Inventory* inv = self->inventory();
    PlayerEventHub* hub = self->hub();
    // With a magazine of 30, 30 loaded rounds refuse the reload, while 29 loaded and one spare
    // unit allow it.
    return w && inv && hub && !hub->Dead.Active() && w->unitType && !w->MagazineFull() &&
           inv->GetUnitCount(*w->unitType) > 0;
  });
  h->Reload.onStart.Add(*this, [this] {
    Weapon* w = CurrentWeapon();
    // Ending the activity here matters because WeaponShooter refuses to fire while Reload is
    // active.
    if (!w) {
      hub()->Reload.Stop();
      return;
    }
    FpcHooksOf(runtime()).ReloadStarted(w->reloadDuration);
    reload_ = StartCoroutine(ReloadRoutine(w->reloadDuration));
  });
  h->Reload.onStop.Add(*this, [this] {
    // The handle is emptied before the routine is stopped, so a second stop finds nothing to do.
    const engine::RoutineHandle running = std::exchange(reload_, {});
    if (running.valid()) StopCoroutine(running);
  });
}

void WeaponHandler::OnDisable() { CancelReload(); }

engine::Routine WeaponHandler::ReloadRoutine(float seconds) {
  co_await engine::Wait(seconds);
  // Cleared before Reload.Stop below, so the onStop listener does not try to stop the routine that
  // is calling it.
  reload_ = {};
  Weapon* w = CurrentWeapon();
  Inventory* inv = inventory();
  if (w && inv) inv->Refill(*w);
  if (PlayerEventHub* h = hub()) h->Reload.Stop();
}

void WeaponHandler::CancelReload() {
  if (PlayerEventHub* h = hub(); h && h->Reload.Active()) h->Reload.Stop();
  // Covers a routine still held when there is no hub or Reload was not active.
  const engine::RoutineHandle running = std::exchange(reload_, {});
  if (running.valid()) StopCoroutine(running);
}

bool WeaponHandler::TryReload() {
  PlayerEventHub* h = hub();
  return h && h->Reload.TryStart();
}

std::vector<Weapon*> WeaponHandler::Weapons() const {
  std::vector<Weapon*> out;
  for (engine::Transform* child : transform().children()) {
    // Inactive objects must be included, since weapons that are not wielded are inactive.
    for (Weapon* w : child->gameObject().GetComponentsInChildren<Weapon>(true)) out.push_back(w);
  }
  return out;
}

Weapon* WeaponHandler::FindWeapon(std::string_view name) const {
  if (name.empty()) return nullptr;
  for (Weapon* w : Weapons()) {
    if (w->itemType && w->itemType->name == name) return w;
  }
  return nullptr;
}

WeaponShooter* WeaponHandler::CurrentShooter() const {
  Weapon* w = CurrentWeapon();
  return w ? w->GetComponent<WeaponShooter>() : nullptr;
}

const ItemType* WeaponHandler::CurrentWeaponType() const {
  const Weapon* w = CurrentWeapon();
  return w ? w->itemType : nullptr;
}

const std::string& WeaponHandler::CurrentWeaponName() const {
  static const std::string kNone;
  const Weapon* w = CurrentWeapon();
  return w ? w->displayName() : kNone;
}

bool WeaponHandler::SetWeaponByName(std::string_view name) {
  PlayerEventHub* h = hub();
  if (h && h->Dead.Active()) return false;
  Weapon* w = FindWeapon(name);
  Inventory* inv = inventory();
  // FindWeapon only returns weapons that have an item type, so the dereference holds.
  if (!w || !inv || !inv->HaveItem(*w->itemType)) return false;
  if (w == CurrentWeapon()) return true;
  Wield(w);
  return true;
}

void WeaponHandler::ClearWeapon() {
  if (CurrentWeapon()) Wield(nullptr);
}

void WeaponHandler::Wield(Weapon* weapon) {
  // Must come before the switch: the reload routine refills whichever weapon is current when its
  // time is up, so a leftover one would fill the new weapon's magazine.
  CancelReload();
  if (PlayerEventHub* h = hub(); h && h->Zoom.Active()) h->Zoom.Stop();
  if (Weapon* old = CurrentWeapon()) old->gameObject().SetActive(false);
  current_ = weapon;
  if (weapon) weapon->gameObject().SetActive(true);
  // Listeners may wield something else from inside this call, which is why the weapon is compared
  // with the current one again below.
  weaponChanged.Invoke(weapon);
  // An empty weapon in hand reloads at once when it can.
  if (weapon && weapon == CurrentWeapon() && weapon->roundsLoaded <= 0) TryReload();
}

}  // namespace kits
