#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/device/prefs_store.h"
#include "game/core/event_dispatcher.h"
#include "tests/common/event_watcher.h"
#include "tests/game/combat/weapon_fixture.h"

namespace korvadine::test {
namespace {

using WeaponManagerTest = WeaponTest;

std::vector<bool> Owned(const WeaponManager& m) {
  std::vector<bool> out;
  for (const WeaponItem* w : m.weapons) out.push_back(w->owned);
  return out;
}

TEST_F(WeaponManagerTest, CatalogueInIndexOrder) {
  WeaponManager& m = MakeManager();
  std::vector<std::string> names;
  for (const WeaponItem* w : m.weapons) names.push_back(w->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"Knife", "Pistol", "Grenade", "Rifle", "Sniper", "Launcher"}));
  EXPECT_EQ(WeaponManager::Instance.get(), &m);
}

TEST_F(WeaponManagerTest, OwnershipRestoredFromTheStore) {
  struct Case {
    std::optional<std::string> stored;  // nullopt: never written (first run)
    std::vector<bool> owned;
    std::string storedAfter;
    std::string weaponString;
  };
  const Case cases[] = {
      // First run: the first four are owned (the rifle's authored flag included), the rest not.
      {std::nullopt, {true, true, true, true, false, false}, "111100", "111100"},
      {"", {true, true, true, true, false, false}, "111100", "111100"},
      // A short string leaves the later weapons not owned.
      {"1111", {true, true, true, true, false, false}, "1111", "111100"},
      {"11111", {true, true, true, true, true, false}, "11111", "111110"},
      // Only '0' means not owned; the first four are written as owned whatever was read.
      {"0x00a0", {false, true, false, false, true, false}, "0x00a0", "111110"},
      {"1111011", {true, true, true, true, false, true}, "1111011", "111101"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.value_or("(never written)"));
    Start();  // same data folder: every case after the first writes its own value
    if (c.stored) {
      rt().prefs().SetString("gunweapons", *c.stored);
    } else {
      ASSERT_EQ(rt().prefs().GetString("gunweapons", "?"), "?");
    }
    WeaponManager& m = MakeManager();
    Frames(1);  // Start restores
    EXPECT_EQ(Owned(m), c.owned);
    EXPECT_EQ(rt().prefs().GetString("gunweapons", "?"), c.storedAfter);
    EXPECT_EQ(m.WeaponString(), c.weaponString);
  }
}

TEST_F(WeaponManagerTest, SavingClearingAndTheSignInList) {
  EventWatcher watch;
  watch.Watch(EventStringEnum::OnWeaponStateChanged);
  rt().prefs().SetString("gunweapons", "111111");
  WeaponManager& m = MakeManager();
  m.InitWeapon();
  ASSERT_EQ(m.signInRewardWeaponList.size(), 2u);
  EXPECT_EQ(m.signInRewardWeaponList[0]->Name(), "Sniper");
  EXPECT_EQ(m.signInRewardWeaponList[1]->Name(), "Launcher");
  m.InitWeapon();  // listed again, not twice
  EXPECT_EQ(m.signInRewardWeaponList.size(), 2u);

  m.weapons[4]->owned = false;
  m.Save2File(false);
  EXPECT_EQ(rt().prefs().GetString("gunweapons", ""), "111101");
  EXPECT_EQ(watch.Count(EventStringEnum::OnWeaponStateChanged), 0u);
  m.weapons[4]->owned = true;
  m.Save2File(true);
  EXPECT_EQ(rt().prefs().GetString("gunweapons", ""), "111111");
  EXPECT_EQ(watch.Count(EventStringEnum::OnWeaponStateChanged), 1u);

  m.ClearWeapon();
  EXPECT_EQ(rt().prefs().GetString("gunweapons", ""), "111100");
  m.isClearWeaponTest = true;
  rt().prefs().SetString("gunweapons", "111111");
  m.InitWeapon();
  EXPECT_EQ(Owned(m), (std::vector<bool>{true, true, true, true, false, false}));

  // Switching the manager off saves what is held now, without the event.
  m.weapons[5]->owned = true;
  m.gameObject().SetActive(false);
  EXPECT_EQ(rt().prefs().GetString("gunweapons", ""), "111101");
  EXPECT_EQ(watch.Count(EventStringEnum::OnWeaponStateChanged), 1u);
}

}  // namespace
}  // namespace korvadine::test
