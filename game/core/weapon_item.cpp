/*
 * Reads a weapon's name from its kit item type, falling back to a static empty string so the
 * returned reference stays valid.
 */
#include "game/core/weapon_item.h"

#include "kits/fpc/item_type.h"

namespace korvadine {

const std::string& WeaponItem::Name() const {
  static const std::string kNone;
  return type ? type->name : kNone;
}

}  // namespace korvadine
