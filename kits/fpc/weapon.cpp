/*
 * Names a weapon; the empty fallback is static because a reference is returned.
 */
#include "kits/fpc/weapon.h"

#include "kits/fpc/item_type.h"

namespace kits {

const std::string& Weapon::displayName() const {
  static const std::string kNone;
  return itemType ? itemType->name : kNone;
}

}  // namespace kits
