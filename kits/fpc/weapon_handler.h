#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/listeners.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/routine.h"

namespace kits {

class Inventory;
class ItemType;
class PlayerEventHub;
class Weapon;
class WeaponShooter;

// The player's weapons (one handler per scene, on the camera child of the player): each child
// object carrying a Weapon is one of them. Only the wielded weapon's object is active. Runs the
// hub's Reload activity for the wielded weapon.
class WeaponHandler : public engine::Component {
 public:
  // Wields the held weapon whose display name is `name`. Refused (false) while dead, for a name
  // no weapon carries and for a weapon not held; true (nothing to do) when already wielded.
  bool SetWeaponByName(std::string_view name);
  // Puts the wielded weapon away (nothing wielded).
  void ClearWeapon();

  Weapon* CurrentWeapon() const { return current_.get(); }
  WeaponShooter* CurrentShooter() const;
  const ItemType* CurrentWeaponType() const;
  // The wielded weapon's display name; empty when nothing is wielded.
  const std::string& CurrentWeaponName() const;

  // Every weapon under this handler, inactive ones included, in tree order.
  std::vector<Weapon*> Weapons() const;
  Weapon* FindWeapon(std::string_view name) const;

  // The hub's Reload for the wielded weapon: refused while dead, reloading, with a full magazine
  // or no spare units. Started: the reload-bar hook gets the duration; when it has passed the
  // magazine is refilled from the inventory and Reload stops.
  bool TryReload();
  // Whatever the kit tries when a magazine ran dry (same rules as TryReload).
  bool TryAutoReload() { return TryReload(); }

  // Called after the wielded weapon changed (the new one, or nullptr).
  engine::Listeners<Weapon*> weaponChanged;

  PlayerEventHub* hub() const;
  Inventory* inventory() const;

  void Awake() override;
  void OnDisable() override;

 private:
  void Wield(Weapon* weapon);
  void CancelReload();
  engine::Routine ReloadRoutine(float seconds);

  engine::Ref<Weapon> current_;
  mutable engine::Ref<PlayerEventHub> hub_;
  mutable engine::Ref<Inventory> inventory_;
  engine::RoutineHandle reload_;
};

}  // namespace kits
