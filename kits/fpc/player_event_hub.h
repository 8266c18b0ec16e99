#pragma once

#include <string>

#include "engine/object.h"
#include "engine/ref.h"
#include "kits/fpc/activity.h"

namespace kits {

class Inventory;
class WeaponHandler;

// The player's shared state: what it is doing and how healthy it is. Input, damage and weapons
// talk through it instead of to each other.
class PlayerEventHub : public engine::Component {
 public:
  Activity Dead{"Dead"};
  Activity Attack{"Attack"};
  Activity Zoom{"Zoom"};
  Activity Reload{"Reload"};

  float Health = 100;
  bool firstPersonView = true;

  void SetFirstPersonView(bool value) { firstPersonView = value; }

  // The weapon handler and inventory of this player (nullptr when there is none).
  WeaponHandler* weaponHandler() const;
  Inventory* inventory() const;
  // Shortcuts through them; empty / 0 without.
  const std::string& CurrentWeaponName() const;
  int CurrentWeaponAmmoCount() const;
  int CurrentWeaponClipCount() const;

  // Blocks count in this runtime's game time.
  void Awake() override;

 private:
  mutable engine::Ref<WeaponHandler> weaponHandler_;
  mutable engine::Ref<Inventory> inventory_;
};

}  // namespace kits
