#pragma once

#include "engine/asset.h"

namespace kits {

// A kind of thing the player can carry ("X.record.json" of type "ItemType"). Its display name
// is the asset's name; a weapon without an icon is carried but never shown as current.
class ItemType : public engine::Record {
 public:
  const engine::Sprite* icon = nullptr;
};

// A kind of ammunition: carried as a count in the inventory, fed to weapons that take it.
class UnitType : public ItemType {
 public:
  int capacity = -1;  // most units the inventory holds; -1 for no limit
};

}  // namespace kits
