#pragma once

#include "engine/object.h"

namespace kits {

// Which weapon the player holds; -1 for none. Weapons themselves come later.
class WeaponHandler : public engine::Component {
 public:
  int currentWeaponIndex = -1;

  void SetWeapon(int index) { currentWeaponIndex = index; }
};

}  // namespace kits
