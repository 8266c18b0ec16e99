#pragma once

#include <string>

#include "engine/asset.h"
#include "game/core/game_types.h"

namespace kits {
class ItemType;
class UnitType;
}  // namespace kits

namespace korvadine {

// One weapon of the catalogue ("Data/<Name>.record.json" of type "WeaponItem"). Everything but
// `owned` is authored data; the weapon's name is the display name of its kit item type.
class WeaponItem : public engine::Record {
 public:
  const kits::ItemType* type = nullptr;
  const kits::UnitType* _bulletType = nullptr;
  int space1 = 0;
  int space2 = 0;
  int weaponIndex = 0;        // catalogue order, and the position of its flag in "gunweapons"
  int weaponInShopIndex = 0;  // shop order
  // Run-time state on the per-runtime cached record, so every holder of the record sees one
  // value: restored from "gunweapons" at start, changed by the shop, rewards and sign-in.
  mutable bool owned = false;
  bool isCanTryWeapon = false;
  bool isCanSignInReward = false;
  int signInRewardWakes = 1;
  int price = 100;
  bool isGun = true;  // takes ammunition at match start and on refills
  bool isGrenade = false;
  int grenadeBeSoldNum_Money = 10;
  int bulletNum = 0;  // refills top the spare ammunition up to this
  const engine::Sprite* whiteGunSprite = nullptr;
  WeaponType weaponType = WeaponType::Rifle;
  int unitNum = 300;  // units given at match start

  // The display name of `type`; empty without one.
  const std::string& Name() const;
};

}  // namespace korvadine
