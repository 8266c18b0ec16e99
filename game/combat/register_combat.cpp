/*
 * Makes the weapon catalogue's record and the two components that work with it known by name to
 * the type registry. WeaponItem is registered as a plain record, the other two as components that
 * sit on scene objects.
 */
#include "game/combat/register_combat.h"

#include "engine/types.h"
#include "game/combat/weapon_handle_control.h"
#include "game/combat/weapon_item.h"
#include "game/combat/weapon_manager.h"
#include "game/core/enum_names.h"
#include "game/core/game_types.h"
#include "kits/fpc/item_type.h"

namespace korvadine {

void RegisterCombatTypes(engine::TypeRegistry& r) {
  // The value names come from the shared enum helper and not from a list here, so names for a new
  // WeaponType belong there.
  RegisterEnumNames<WeaponType>(r);
  // WeaponHandleControl reads many of these at match start: type and _bulletType choose what goes
  // to the inventory, while owned, isGun, isGrenade and unitNum decide how much.
  r.Record<WeaponItem>("WeaponItem")
      .Field("type", &WeaponItem::type)
      .Field("_bulletType", &WeaponItem::_bulletType)
      .Field("space1", &WeaponItem::space1)
      .Field("space2", &WeaponItem::space2)
      .Field("weaponIndex", &WeaponItem::weaponIndex)
      .Field("weaponInShopIndex", &WeaponItem::weaponInShopIndex)
      .Field("owned", &WeaponItem::owned)
      .Field("isCanTryWeapon", &WeaponItem::isCanTryWeapon)
      .Field("isCanSignInReward", &WeaponItem::isCanSignInReward)
      .Field("signInRewardWakes", &WeaponItem::signInRewardWakes)
      .Field("price", &WeaponItem::price)
      .Field("isGun", &WeaponItem::isGun)
      .Field("isGrenade", &WeaponItem::isGrenade)
      .Field("grenadeBeSoldNum_Money", &WeaponItem::grenadeBeSoldNum_Money)
      .Field("bulletNum", &WeaponItem::bulletNum)
      .Field("whiteGunSprite", &WeaponItem::whiteGunSprite)
      .Field("weaponType", &WeaponItem::weaponType)
      .Field("unitNum", &WeaponItem::unitNum);
  r.Component<WeaponManager>("WeaponManager")
      .Field("localFirstWeapon", &WeaponManager::localFirstWeapon)
      .Field("grenadeName", &WeaponManager::grenadeName)
      .Field("isClearWeaponTest", &WeaponManager::isClearWeaponTest);
  r.Component<WeaponHandleControl>("WeaponHandleControl");
}

}  // namespace korvadine
