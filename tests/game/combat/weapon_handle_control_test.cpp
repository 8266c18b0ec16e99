#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/archive_data.h"
#include "game/core/event_dispatcher.h"
#include "tests/common/event_watcher.h"
#include "tests/game/combat/weapon_fixture.h"

namespace korvadine::test {
namespace {

class WeaponHandleControlTest : public WeaponTest {
 protected:
  // A fresh runtime with the manager restored from a first run (the first four owned)
  // and the match's weapon handling created; its Start (the loadout) runs on the next frame.
  WeaponHandleControl& Begin() {
    Start();
    MakeManager().InitWeapon();
    return MakeMatch();
  }
  std::vector<int> AllItems() {
    std::vector<int> out;
    for (const WeaponDef& s : kWeaponDefs) out.push_back(Items(s.name));
    return out;
  }
  std::vector<int> AllSpare() {
    std::vector<int> out;
    for (const WeaponDef& s : kWeaponDefs) out.push_back(Spare(s.name));
    return out;
  }
  // Gives one of the weapon with `spare` units and wields it.
  void Wield(const std::string& name, int spare) {
    inventory->TryGiveItem(*Item(name), 1);
    inventory->TryGiveUnits(*Units(name), spare);
    ASSERT_TRUE(handler->SetWeaponByName(name)) << name;
  }
};

TEST_F(WeaponHandleControlTest, MatchStartLoadout) {
  struct Case {
    const char* trial;
    const char* lastUsed;
    int grenades;
    const char* trialAfter;
    // Knife, Pistol, Grenade, Rifle, Sniper, Launcher
    std::vector<int> items;
    std::vector<int> spare;
  };
  // The default pistol is handed out twice (default and owned), each time with its units; a gun
  // not owned gets its units but no item.
  const Case cases[] = {
      {"null", "", 0, "null", {1, 2, 0, 1, 0, 0}, {0, 80, 0, 30, 10, 4}},
      {"", "", 0, "", {1, 2, 0, 1, 0, 0}, {0, 80, 0, 30, 10, 4}},
      // A trial weapon is given once, with its units once, and cleared for the next match.
      {"Sniper", "", 0, "", {1, 2, 0, 1, 1, 0}, {0, 80, 0, 30, 10, 4}},
      {"Nope", "", 0, "", {1, 2, 0, 1, 0, 0}, {0, 80, 0, 30, 10, 4}},
      // The last used weapon is handed out (and its units given once) even when not owned.
      {"null", "Launcher", 0, "null", {1, 2, 0, 1, 0, 1}, {0, 80, 0, 30, 10, 4}},
      // The grenade as last used weapon only while grenades are left.
      {"null", "Grenade", 0, "null", {1, 2, 0, 1, 0, 0}, {0, 80, 0, 30, 10, 4}},
      {"null", "Grenade", 3, "null", {1, 2, 2, 1, 0, 0}, {0, 80, 2, 30, 10, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.trial) + " / " + c.lastUsed + " / " + std::to_string(c.grenades));
    WeaponHandleControl& control = Begin();
    ArchiveData* archive = ArchiveData::GetInstance();
    archive->SetPlayerTryWeaponName(c.trial);
    archive->SetPlayerLastUsedWeaponName(c.lastUsed);
    archive->SetGrenadeNum(c.grenades);
    Frames(1);
    EXPECT_EQ(AllItems(), c.items);
    EXPECT_EQ(AllSpare(), c.spare);
    EXPECT_EQ(archive->GetPlayerTryWeaponName(), c.trialAfter);
    EXPECT_EQ(WeaponManager::Instance->TryWeaponName(), c.trial);
    EXPECT_EQ(control.weaponItemList.size(), 6u);
  }
}

TEST_F(WeaponHandleControlTest, GrenadeStock) {
  struct Case {
    int stock;
    int weapons;
    int units;
  };
  // The grenade weapon carries the first grenade of the stock.
  for (const Case c : {Case{3, 1, 2}, Case{1, 1, 0}, Case{0, 0, 0}}) {
    SCOPED_TRACE(c.stock);
    WeaponHandleControl& control = Begin();
    ArchiveData::GetInstance()->SetGrenadeNum(c.stock);
    control.DealGrenadeState();
    EXPECT_EQ(Items("Grenade"), c.weapons);
    EXPECT_EQ(Spare("Grenade"), c.units);
  }
}

TEST_F(WeaponHandleControlTest, ThrownGrenadeSpendsStockAndBlocksAttack) {
  WeaponHandleControl& control = Begin();
  ArchiveData::GetInstance()->SetGrenadeNum(3);
  control.ReduceGrenadeNum();
  EXPECT_EQ(ArchiveData::GetInstance()->GetGrenadeNum(), 2);
  EXPECT_FALSE(hub->Attack.TryStart());
  Frames(115);  // 1.92 s
  EXPECT_FALSE(hub->Attack.TryStart());
  Frames(10);
  EXPECT_TRUE(hub->Attack.TryStart());
}

TEST_F(WeaponHandleControlTest, CanReloadOnlyAGunBelowItsBulletNum) {
  struct Case {
    const char* weapon;
    int spare;
    bool canReload;
  };
  for (const Case c : {Case{"Pistol", 39, true}, Case{"Pistol", 40, false}, Case{"Pistol", 41, false},
                       Case{"Grenade", 0, false}, Case{"Knife", 0, false}}) {
    SCOPED_TRACE(std::string(c.weapon) + " " + std::to_string(c.spare));
    WeaponHandleControl& control = Begin();
    Wield(c.weapon, c.spare);
    EXPECT_EQ(control.GetIsCanReload(), c.canReload);
  }
  // Without the kit there is nothing to reload.
  Start();
  auto* alone = rt().CreateGameObject("GameManager")->AddComponent<WeaponHandleControl>();
  EXPECT_FALSE(alone->GetIsCanReload());
  EXPECT_EQ(alone->GetCurrentWeaponItem(), nullptr);
  EXPECT_EQ(alone->GetWeaponItemAmmoCount(), 0);
}

TEST_F(WeaponHandleControlTest, CurrentWeaponNeedsAnIcon) {
  WeaponHandleControl& control = Begin();
  EXPECT_EQ(control.GetCurrentWeaponItem(), nullptr);
  Wield("Pistol", 7);
  const WeaponItem* pistol = control.GetWeaponItemByName("Pistol");
  ASSERT_NE(pistol, nullptr);
  EXPECT_EQ(control.GetCurrentWeaponItem(), pistol);
  EXPECT_EQ(control.GetWeaponItemSprite(), pistol->whiteGunSprite);
  EXPECT_EQ(control.GetCurrentWeaponItemAmmoClipCount(), 7);
  EXPECT_EQ(control.GetWeaponItemAmmoCount(), 5);  // a fresh weapon comes loaded
  EXPECT_EQ(control.GetCurrentWeaponItemAmmoMaxCount(), 5);
  // The launcher's kit type has no icon: it is wielded, but the pistol stays current.
  Wield("Launcher", 1);
  EXPECT_EQ(control.GetCurrentWeaponName(), "Launcher");
  EXPECT_EQ(control.GetCurrentWeaponItem(), pistol);
  EXPECT_NE(control.GetWeaponItemSprite(), nullptr);
  Wield("Sniper", 1);
  EXPECT_EQ(control.GetCurrentWeaponItem(), control.GetWeaponItemByName("Sniper"));
  EXPECT_EQ(control.GetWeaponItemByName("Nope"), nullptr);
}

TEST_F(WeaponHandleControlTest, NoWeaponChangeWhileDead) {
  WeaponHandleControl& control = Begin();
  inventory->TryGiveItem(*Item("Rifle"), 1);
  hub->Dead.Start();
  EXPECT_FALSE(control.SetWeaponByName("Rifle"));
  hub->Dead.Stop();
  EXPECT_TRUE(control.SetWeaponByName("Rifle"));
  EXPECT_EQ(control.GetCurrentWeaponName(), "Rifle");
}

TEST_F(WeaponHandleControlTest, ScopeButtonTogglesZoomAndRelaysIt) {
  WeaponHandleControl& control = Begin();
  EventWatcher watch;
  watch.Watch(EventStringEnum::OnAWMZoomSelected);
  control.OnAWMZoom();
  EXPECT_TRUE(hub->Zoom.Active());
  control.OnAWMZoom();
  EXPECT_FALSE(hub->Zoom.Active());
  const auto& relayed = watch.Of(EventStringEnum::OnAWMZoomSelected);
  ASSERT_EQ(relayed.size(), 2u);
  EXPECT_TRUE(std::get<0>(relayed[0]));
  EXPECT_FALSE(std::get<0>(relayed[1]));
  // Gone with the match: the hub's zoom no longer reaches the bus through it.
  rt().Destroy(&control.gameObject());
  Frames(1);
  hub->Zoom.Start();
  EXPECT_EQ(relayed.size(), 2u);
}

}  // namespace
}  // namespace korvadine::test
