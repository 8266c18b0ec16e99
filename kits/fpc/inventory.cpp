/*
 * Keeps the player's item and spare-unit counts, and moves rounds between those spares and weapon
 * magazines. Gifts are routed by the type's dynamic class: unit types go to the unit list, the
 * rest to the item list. A shot drains the weapon's own magazine through DoRemoveUnits, and
 * emptying it leads to the game's hook or a delayed reload attempt. Entries are matched by the
 * address of the type object, not by name.
 */
#include "kits/fpc/inventory.h"

#include <algorithm>

#include "engine/routine.h"
#include "kits/fpc/fpc_hooks.h"
#include "kits/fpc/item_type.h"
#include "kits/fpc/player_event_hub.h"
#include "kits/fpc/weapon.h"
#include "kits/fpc/weapon_handler.h"

namespace kits {

namespace {
template <class T>
int* CountOf(std::vector<std::pair<const T*, int>>& list, const T& type) {
  for (auto& [t, n] : list) {
    if (t == &type) return &n;
  }
  return nullptr;
}
template <class T>
int CountIn(const std::vector<std::pair<const T*, int>>& list, const T& type) {
  for (const auto& [t, n] : list) {
    if (t == &type) return n;
  }
  return 0;
}
}  // namespace

PlayerEventHub* Inventory::hub() const { return GetComponentInParent<PlayerEventHub>(); }

WeaponHandler* Inventory::weaponHandler() const {
  // The search is repeated only while no live handler is held.
  if (!handler_) handler_ = GetComponentInChildren<WeaponHandler>(true);
  return handler_.get();
}

bool Inventory::TryGiveItem(const ItemType& type, int amount) {
  if (amount <= 0) return false;
  if (const auto* units = dynamic_cast<const UnitType*>(&type)) return TryGiveUnits(*units, amount);
  int* n = CountOf(items_, type);
  // An item whose count fell to zero keeps its entry, so being given again also counts as a first
  // time.
  const bool first = !n || *n <= 0;
  if (n) {
    *n += amount;
  } else {
    items_.emplace_back(&type, amount);
  }
  // A weapon given for the first time comes loaded, and is taken in hand when the hands are empty.
  if (first) {
    if (WeaponHandler* handler = weaponHandler()) {
      for (Weapon* w : handler->Weapons()) {
        if (w->itemType != &type) continue;
        // A negative startRounds means a full magazine; otherwise it is capped, so startRounds 40
        // with magazineSize 30 loads 30.
        w->roundsLoaded = w->startRounds < 0 ? w->magazineSize : std::min(w->startRounds, w->magazineSize);
        if (!handler->CurrentWeapon()) handler->SetWeaponByName(w->displayName());
      }
    }
  }
  return true;
}

bool Inventory::TryRemoveItem(const ItemType& type, int amount) {
  int* n = CountOf(items_, type);
  if (!n || *n <= 0 || amount <= 0) return false;
  *n = std::max(0, *n - amount);
  return true;
}

int Inventory::GetItemCount(const ItemType& type) const {
  if (const auto* units = dynamic_cast<const UnitType*>(&type)) return GetUnitCount(*units);
  return CountIn(items_, type);
}

bool Inventory::TryGiveUnits(const UnitType& type, int amount) {
  if (amount <= 0) return false;
  int* n = CountOf(units_, type);
  if (!n) {
    units_.emplace_back(&type, 0);
    // The pointer is taken after the insertion, since growing the vector can move its elements.
    n = &units_.back().second;
  }
  // With capacity 100 and 90 held, a gift of 20 finds room for 10: those 10 are kept and the
  // result is false.
  const int room = type.capacity < 0 ? amount : std::max(0, type.capacity - *n);
  const int given = std::min(amount, room);
  *n += given;
  return given == amount;
}

bool Inventory::TryRemoveUnits(const UnitType& type, int amount) {
  int* n = CountOf(units_, type);
  if (amount <= 0 || !n || *n < amount) return false;
  *n -= amount;
  return true;
}

int Inventory::GetUnitCount(const UnitType& type) const { return CountIn(units_, type); }

bool Inventory::DoRemoveUnits(Weapon& bank, int amount) {
  if (amount <= 0 || bank.roundsLoaded <= 0) return false;
  bank.roundsLoaded = std::max(0, bank.roundsLoaded - amount);
  // Zero is reached here only from a loaded magazine, because an empty one returned above; the
  // hook therefore runs once per emptying.
  if (bank.roundsLoaded == 0 && !FpcHooksOf(runtime()).MagazineEmptied(bank)) ScheduleAutoReload(kAutoReloadDelay);
  return true;
}

void Inventory::ScheduleAutoReload(double seconds) {
  engine::Delay(*this, seconds, [this] {
    if (WeaponHandler* handler = weaponHandler()) handler->TryAutoReload();
  });
}

int Inventory::Refill(Weapon& bank) {
  if (!bank.unitType) return 0;
  const int want = std::max(0, bank.magazineSize - bank.roundsLoaded);
  // Capped by the spares, so the removal below cannot fail: magazineSize 30 with 12 loaded wants
  // 18, and 10 spares bring it to 22.
  const int moved = std::min(want, GetUnitCount(*bank.unitType));
  if (moved <= 0) return 0;
  TryRemoveUnits(*bank.unitType, moved);
  bank.roundsLoaded += moved;
  return moved;
}

int Inventory::CurrentWeaponAmmoCount() const {
  const WeaponHandler* handler = weaponHandler();
  const Weapon* w = handler ? handler->CurrentWeapon() : nullptr;
  return w ? w->roundsLoaded : 0;
}

int Inventory::CurrentWeaponClipCount() const {
  const WeaponHandler* handler = weaponHandler();
  const Weapon* w = handler ? handler->CurrentWeapon() : nullptr;
  return w && w->unitType ? GetUnitCount(*w->unitType) : 0;
}

}  // namespace kits
