/*
 * Loads the shipped weapon catalogue through its persistent object and checks each record for what
 * a match or the shop reads from it. Uniqueness is tested by inserting names and indices into
 * sets; a few named weapons, the default gun and the saved ownership string are checked after the
 * loop.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/device/prefs_store.h"
#include "engine/resources.h"
#include "engine/template.h"
#include "game/core/game_const.h"
#include "game/core/resource_manager.h"
#include "game/core/weapon_item.h"
#include "game/core/weapon_manager.h"
#include "kits/fpc/item_type.h"
#include "tests/game/shipped_content_test.h"

namespace korvadine::test {
namespace {

using ShippedWeaponsTest = ShippedContentTest;

// The shipped catalogue as the persistent object loads it on a first run.
TEST_F(ShippedWeaponsTest, CatalogueHoldsWhatTheMatchAndShopRelyOn) {
  rt().DontDestroyOnLoad(rt().Instantiate(*rt().resources().Load<engine::Template>("LoadingOnce/LoadingOnce")));
  // One frame lets the manager start and fill its list.
  Frames(1);
  ASSERT_TRUE(WeaponManager::Instance);
  const WeaponManager& m = *WeaponManager::Instance;
  ASSERT_GE(m.weapons.size(), 10u);

  // Descriptions are loaded by this call, so it comes before they are looked up by weapon name.
  ResourceManager::GetInstance()->LoadWeaponMessageThings();
  const auto& descriptions = GameConst::GetInstance()->WeaponMessageDeci();
  std::set<std::string> names;
  std::set<int> indices;
  int grenades = 0;
  for (const WeaponItem* w : m.weapons) {
    SCOPED_TRACE(w->path);
    ASSERT_NE(w->type, nullptr);
    EXPECT_NE(w->type->icon, nullptr);  // else it never becomes the current weapon
    EXPECT_NE(w->whiteGunSprite, nullptr);
    // insert reports false for a value already in the set, which marks the second record.
    EXPECT_TRUE(names.insert(w->Name()).second) << "name used twice";
    EXPECT_TRUE(indices.insert(w->weaponIndex).second) << "weaponIndex used twice";
    if (w->isGun) {
      EXPECT_NE(w->_bulletType, nullptr);
      EXPECT_GT(w->unitNum, 0);
      EXPECT_GT(w->bulletNum, 0);
    }
    if (w->isGrenade) {
      ++grenades;
      EXPECT_EQ(w->Name(), m.GrenadeName());
      EXPECT_NE(w->_bulletType, nullptr);
    }
    EXPECT_TRUE(descriptions.contains(w->Name()));
  }
  EXPECT_EQ(grenades, 1);
  for (const char* required : {"AK47", "AWP", "Grenade"}) EXPECT_TRUE(names.contains(required)) << required;
  const WeaponItem* awp = FindWeaponItem(m.weapons, "AWP");
  ASSERT_NE(awp, nullptr);
  EXPECT_EQ(awp->weaponType, WeaponType::Sniper);

  const WeaponItem* first = FindWeaponItem(m.weapons, m.LocalFirstWeapon());
  ASSERT_NE(first, nullptr) << m.LocalFirstWeapon();
  EXPECT_TRUE(first->isGun);
  EXPECT_TRUE(first->owned);
  // The first four weapons are owned on a first run: ten weapons give 1111000000. The size check
  // above keeps the subtraction from wrapping below zero.
  EXPECT_EQ(rt().prefs().GetString("gunweapons", ""), "1111" + std::string(m.weapons.size() - 4, '0'));
}

}  // namespace
}  // namespace korvadine::test
