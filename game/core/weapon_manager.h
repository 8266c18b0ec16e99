#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/ref.h"

namespace engine {
class TypeRegistry;
}

namespace korvadine {

class WeaponItem;

// The catalogue's record and its keeper, nameable in scenes, templates and "Data/".
void RegisterWeaponCatalogueTypes(engine::TypeRegistry& r);

// First record whose kit item type is named `name`, in list order; nullptr for none.
const WeaponItem* FindWeaponItem(const std::vector<const WeaponItem*>& list, std::string_view name);

// The weapon catalogue and the player's ownership of it, for the whole run of the app: one on
// the persistent object. Ownership lives in the device store under "gunweapons", one character
// per catalogue position ('0' not owned, anything else owned).
class WeaponManager : public engine::Component {
 public:
  static engine::Ref<WeaponManager> Instance;

  // Read and written straight in the device store, without the archive's prefix; the cloud save
  // copies the same key.
  static constexpr std::string_view kOwnershipKey = "gunweapons";
  // The first catalogue weapons are owned whatever the store says.
  static constexpr std::size_t kAlwaysOwned = 4;
  // Where the catalogue's records live.
  static constexpr std::string_view kCatalogueFolder = "Data";
  // The grenade record's name, which the match also looks up directly.
  static constexpr const char* kGrenadeName = "Grenade";

  void Awake() override;
  void Start() override;
  void OnDisable() override;

  // Restores ownership from the store (a first run writes the default string first) and lists
  // the sign-in reward weapons.
  void InitWeapon();
  // First run: every weapon from position kAlwaysOwned on is not owned; the first ones keep
  // their authored flag.
  void InitWeaponSavedString();
  // "1111" then '1'/'0' per later position.
  std::string WeaponString() const;
  // Stores WeaponString(); with isUpload also raises On_Weapon_State_Changed.
  void Save2File(bool isUpload);
  // Test reset: only the first kAlwaysOwned weapons owned in the store.
  void ClearWeapon();
  // Called by the shop when it opens. Nothing to unlock: every unlock goes through a purchase,
  // a reward or a trial, each of which saves itself.
  void CheckIsUnlockAllWeapon() {}

  // The gun the player chose for play (the archive's last used weapon), or the default weapon
  // when none is chosen. A name the catalogue does not hold reads as the default, logged once.
  const WeaponItem* ChosenWeapon();

  const std::string& LocalFirstWeapon() const { return localFirstWeapon; }
  const std::string& GrenadeName() const { return grenadeName; }
  const std::string& TryWeaponName() const { return tryWeaponName; }
  void SetTryWeaponName(std::string_view name) { tryWeaponName = name; }

  std::string localFirstWeapon;
  std::string grenadeName = kGrenadeName;
  // Sorted by weaponIndex; the records are the resource store's, shared with the match's weapon
  // handling.
  std::vector<const WeaponItem*> weapons;
  std::vector<const WeaponItem*> signInRewardWeaponList;
  bool isClearWeaponTest = false;
  std::string tryWeaponName;

 private:
  std::string _reportedUnknownChoice;
};

}  // namespace korvadine
