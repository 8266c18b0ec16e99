#pragma once

#include <utility>
#include <vector>

#include "engine/object.h"
#include "engine/ref.h"

namespace kits {

class ItemType;
class PlayerEventHub;
class UnitType;
class Weapon;
class WeaponHandler;

// What the player carries: item counts (weapons among them) and spare ammunition units per
// unit type. A weapon counts as held while its item count is above 0. Lives on the player's
// root beside the event hub.
class Inventory : public engine::Component {
 public:
  // Gives `amount` of an item; 0 or less gives none. A unit type gives units (see TryGiveUnits).
  // The first weapon given while nothing is wielded is wielded.
  // Returns whether anything was given.
  bool TryGiveItem(const ItemType& type, int amount);
  // Lowers an item's count (not below 0). Returns whether it had any.
  bool TryRemoveItem(const ItemType& type, int amount);
  int GetItemCount(const ItemType& type) const;
  bool HaveItem(const ItemType& type) const { return GetItemCount(type) > 0; }

  // Adds spare units up to the type's capacity. Returns true when every unit fitted (those that
  // fit are kept either way); false for a count of 0 or less.
  bool TryGiveUnits(const UnitType& type, int amount);
  // Removes spare units; false, and nothing removed, when fewer are held.
  bool TryRemoveUnits(const UnitType& type, int amount);
  int GetUnitCount(const UnitType& type) const;

  // Takes rounds from a weapon's magazine (a shot). False when the magazine is empty. When the
  // rounds taken leave it empty: the empty-magazine hook, or the kit's own auto-reload 0.3 s later.
  bool TryRemoveUnits(Weapon& bank, int amount) { return DoRemoveUnits(bank, amount); }
  // Moves spare units into the magazine until it is full or the spares run out; returns how many.
  int Refill(Weapon& bank);

  // Rounds loaded in the wielded weapon; 0 without one.
  int CurrentWeaponAmmoCount() const;
  // Spare units held for the wielded weapon; 0 without one or when it takes none.
  int CurrentWeaponClipCount() const;

  // Seconds between an empty magazine and the kit's own auto-reload attempt.
  static constexpr double kAutoReloadDelay = 0.3;

  PlayerEventHub* hub() const;
  WeaponHandler* weaponHandler() const;

 protected:
  // Overridable: an alternative inventory may act before the kit's removal and then call this.
  virtual bool DoRemoveUnits(Weapon& bank, int amount);
  // Starts the kit's auto-reload attempt after `seconds` of game time (dies with this inventory).
  void ScheduleAutoReload(double seconds);

 private:
  // Few kinds per player: a flat list beats a map.
  std::vector<std::pair<const ItemType*, int>> items_;
  std::vector<std::pair<const UnitType*, int>> units_;
  mutable engine::Ref<WeaponHandler> handler_;
};

}  // namespace kits
