#pragma once

#include <string>

#include "engine/object.h"

namespace kits {

class ItemType;
class UnitType;

// One of the player's weapons: a child of the weapon handler's object, active only while
// wielded. Its magazine is the bank that shots take rounds from and reloads fill from the
// inventory's spare units of `unitType`.
class Weapon : public engine::Component {
 public:
  const ItemType* itemType = nullptr;  // what the inventory counts; its name is the weapon's name
  const UnitType* unitType = nullptr;  // the ammunition it takes; none for a knife
  int magazineSize = 30;
  int startRounds = -1;  // rounds loaded when first given; -1 for a full magazine
  float reloadDuration = 1.5f;

  int roundsLoaded = 0;

  // The item type's name, or empty without one.
  const std::string& displayName() const;
  bool MagazineFull() const { return roundsLoaded >= magazineSize; }
};

}  // namespace kits
