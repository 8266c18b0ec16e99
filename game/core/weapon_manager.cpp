/*
 * Loads the weapon records, sorts them and keeps their owned flags in step with one string in the
 * device store. Awake must come before Start, because InitWeapon matches each character of that
 * string to a position in the sorted list. Changes to the flags reach the store through Save2File
 * or when the component is disabled. Lookups by name go through FindWeaponItem.
 */
#include "game/core/weapon_manager.h"

#include <algorithm>

#include "engine/device/prefs_store.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/types.h"
#include "game/core/archive_data.h"
#include "game/core/enum_names.h"
#include "game/core/event_dispatcher.h"
#include "game/core/game_types.h"
#include "game/core/weapon_item.h"
#include "kits/fpc/item_type.h"

namespace korvadine {

engine::Ref<WeaponManager> WeaponManager::Instance;

const WeaponItem* FindWeaponItem(const std::vector<const WeaponItem*>& list, std::string_view name) {
  for (const WeaponItem* w : list) {
    // A record without a type has an empty name, so without the type check a search for "" would
    // match it.
    if (w->type && w->Name() == name) return w;
  }
  return nullptr;
}

void WeaponManager::Awake() {
  Instance = this;
  weapons = runtime().resources().LoadAll<WeaponItem>(kCatalogueFolder);
  // Stable: equal indices keep the store's path order, so the ownership positions never shuffle.
  std::stable_sort(weapons.begin(), weapons.end(),
                   [](const WeaponItem* a, const WeaponItem* b) { return a->weaponIndex < b->weaponIndex; });
  runtime().log().Infof("weapon catalogue: {} weapons", weapons.size());
}

void WeaponManager::Start() { InitWeapon(); }

// Writes the flags a last time without raising the event that Save2File can raise.
void WeaponManager::OnDisable() { runtime().prefs().SetString(kOwnershipKey, WeaponString()); }

// The order matters: the optional reset changes the store first, then an empty store gets its
// default, and only then are the flags read back. Clearing the reward list first keeps a repeated
// call from listing weapons twice.
void WeaponManager::InitWeapon() {
  signInRewardWeaponList.clear();
  if (isClearWeaponTest) ClearWeapon();
  engine::PrefsStore& prefs = runtime().prefs();
  if (prefs.GetString(kOwnershipKey, "").empty()) {
    InitWeaponSavedString();
    Save2File(false);
  }
  const std::string saved = prefs.GetString(kOwnershipKey, "");
  for (std::size_t i = 0; i < weapons.size(); ++i) {
    // With six weapons, "111101" leaves position 4 not owned and position 5 owned. A string
    // shorter than the catalogue leaves the weapons beyond its end not owned.
    weapons[i]->owned = i < saved.size() && saved[i] != '0';
    if (weapons[i]->isCanSignInReward) signInRewardWeaponList.push_back(weapons[i]);
  }
}

void WeaponManager::InitWeaponSavedString() {
  for (std::size_t i = kAlwaysOwned; i < weapons.size(); ++i) weapons[i]->owned = false;
}

// Position means place in the sorted list, not the weaponIndex value: indices 0, 1 and 5 take
// positions 0, 1 and 2. With six weapons of which only the last is not owned, the result is
// "111110".
std::string WeaponManager::WeaponString() const {
  std::string out(kAlwaysOwned, '1');
  for (std::size_t i = kAlwaysOwned; i < weapons.size(); ++i) out += weapons[i]->owned ? '1' : '0';
  return out;
}

void WeaponManager::Save2File(bool isUpload) {
  runtime().prefs().SetString(kOwnershipKey, WeaponString());
  if (isUpload) Events().TriggerEvent(EventStringEnum::OnWeaponStateChanged);
}

// Can still return nullptr when the default weapon is not in the catalogue either.
const WeaponItem* WeaponManager::ChosenWeapon() {
  const std::string name = ArchiveData::GetInstance()->GetPlayerLastUsedWeaponName();
  if (!name.empty()) {
    if (const WeaponItem* chosen = FindWeaponItem(weapons, name)) return chosen;
    // Remembers the last name reported, so repeated calls with the same unknown name log one
    // warning; a different unknown name is logged again.
    if (name != _reportedUnknownChoice) {
      _reportedUnknownChoice = name;
      runtime().log().Warningf("chosen weapon \"{}\" is not in the catalogue; using \"{}\"", name, localFirstWeapon);
    }
  }
  return FindWeaponItem(weapons, localFirstWeapon);
}

// Changes only the store. The flags in memory follow when InitWeapon reads the string back, which
// is why it calls this before reading.
void WeaponManager::ClearWeapon() {
  std::string cleared(kAlwaysOwned, '1');
  if (weapons.size() > kAlwaysOwned) cleared.append(weapons.size() - kAlwaysOwned, '0');
  runtime().prefs().SetString(kOwnershipKey, cleared);
}

// An authored "owned" value lasts only until InitWeapon sets the flag from the store. The
// manager's weapon lists are not registered because Awake and InitWeapon fill them.
void RegisterWeaponCatalogueTypes(engine::TypeRegistry& r) {
  RegisterEnumNames<WeaponType>(r);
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
}

}  // namespace korvadine
