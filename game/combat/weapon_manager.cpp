/*
 * Loads the weapon records, orders them by index and ties each position to one character of the
 * saved ownership string. Awake must fill and sort the list before Start restores the flags from
 * the store; OnDisable writes them back. Position is the only link between a weapon and its flag,
 * so changing an authored index hands saved ownership to a different weapon.
 */
#include "game/combat/weapon_manager.h"

#include <algorithm>

#include "engine/device/prefs_store.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "game/combat/weapon_item.h"
#include "game/core/event_dispatcher.h"

namespace korvadine {

engine::Ref<WeaponManager> WeaponManager::Instance;

const WeaponItem* FindWeaponItem(const std::vector<const WeaponItem*>& list, std::string_view name) {
  for (const WeaponItem* w : list) {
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

void WeaponManager::OnDisable() { runtime().prefs().SetString(kOwnershipKey, WeaponString()); }

void WeaponManager::InitWeapon() {
  signInRewardWeaponList.clear();
  // The reset has to come before the read below, which then turns the cleared string into flags.
  if (isClearWeaponTest) ClearWeapon();
  engine::PrefsStore& prefs = runtime().prefs();
  if (prefs.GetString(kOwnershipKey, "").empty()) {
    InitWeaponSavedString();
    Save2File(false);
  }
  const std::string saved = prefs.GetString(kOwnershipKey, "");
  for (std::size_t i = 0; i < weapons.size(); ++i) {
    // Positions past the end of the saved string count as not owned: with "11110" and six weapons,
    // the sixth loads as false.
    weapons[i]->owned = i < saved.size() && saved[i] != '0';
    if (weapons[i]->isCanSignInReward) signInRewardWeaponList.push_back(weapons[i]);
  }
}

void WeaponManager::InitWeaponSavedString() {
  for (std::size_t i = kAlwaysOwned; i < weapons.size(); ++i) weapons[i]->owned = false;
}

std::string WeaponManager::WeaponString() const {
  // The four leading ones are written without looking at the records. Six weapons with only the
  // last of the later two owned give "111101".
  std::string out(kAlwaysOwned, '1');
  for (std::size_t i = kAlwaysOwned; i < weapons.size(); ++i) out += weapons[i]->owned ? '1' : '0';
  return out;
}

void WeaponManager::Save2File(bool isUpload) {
  // Stored before the event, so a listener that reads the key finds the new string.
  runtime().prefs().SetString(kOwnershipKey, WeaponString());
  if (isUpload) Events().TriggerEvent(EventStringEnum::OnWeaponStateChanged);
}

void WeaponManager::ClearWeapon() {
  std::string cleared(kAlwaysOwned, '1');
  if (weapons.size() > kAlwaysOwned) cleared.append(weapons.size() - kAlwaysOwned, '0');
  runtime().prefs().SetString(kOwnershipKey, cleared);
}

}  // namespace korvadine
