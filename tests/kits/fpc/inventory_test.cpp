/*
 * Checks how the inventory counts items, spare units and loaded rounds, and how the weapon handler
 * chooses what is in hand. Items decide whether a weapon may be wielded, units are the spare
 * ammunition, and each weapon holds its own loaded rounds. Many tests run a table of cases against
 * one inventory, so a row builds on what the rows before it left behind.
 */
#include <gtest/gtest.h>

#include "tests/kits/fpc/fpc_rig.h"

namespace {

using korvadine::test::FpcRigTest;

TEST_F(FpcRigTest, ItemAmountsGiveThatManyAndZeroGivesNone) {
  struct Case {
    int amount;
    bool given;
    int count;
  };
  // The count carries over from row to row: both refusals leave 0, then 1 is given, and 3 more
  // make 4.
  const Case cases[] = {{0, false, 0}, {-2, false, 0}, {1, true, 1}, {3, true, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    EXPECT_EQ(inventory->TryGiveItem(rifleType, c.amount), c.given);
    EXPECT_EQ(inventory->GetItemCount(rifleType), c.count);
  }
  EXPECT_FALSE(inventory->HaveItem(grenadeType));
}

TEST_F(FpcRigTest, AWeaponFirstGivenComesLoaded) {
  // The start values have to be set before the item is given, because the first gift is what loads
  // the magazine.
  grenade->startRounds = 1;
  grenade->magazineSize = 5;
  inventory->TryGiveItem(rifleType, 1);
  inventory->TryGiveItem(grenadeType, 1);
  EXPECT_EQ(rifle->roundsLoaded, 3) << "startRounds -1 is a full magazine";
  EXPECT_EQ(grenade->roundsLoaded, 1);
  EXPECT_EQ(handler->CurrentWeaponName(), "AK47") << "the first weapon into empty hands is wielded, the next is not";

  // The magazine is emptied by hand so that a refill by the second gift would show.
  rifle->roundsLoaded = 0;
  inventory->TryGiveItem(rifleType, 1);
  EXPECT_EQ(rifle->roundsLoaded, 0) << "a second copy of a held weapon loads nothing";
}

TEST_F(FpcRigTest, UnitsRespectCapacity) {
  rifleAmmo.capacity = 100;
  struct Case {
    int give;
    bool allFit;
    int held;
  };
  // With 60 held, a gift of 60 finds room for 40: the count goes to 100, yet the result is false
  // because not everything fitted. A false result therefore does not mean that nothing was added.
  const Case cases[] = {{60, true, 60}, {0, false, 60}, {60, false, 100}, {1, false, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.give);
    EXPECT_EQ(inventory->TryGiveUnits(rifleAmmo, c.give), c.allFit);
    EXPECT_EQ(inventory->GetUnitCount(rifleAmmo), c.held);
  }
  EXPECT_TRUE(inventory->TryGiveUnits(grenadeUnits, 100000)) << "-1 is no limit";
  EXPECT_TRUE(inventory->TryGiveItem(grenadeUnits, 5)) << "a unit type given as an item adds units";
  // Asking for the item count of a unit type returns its units, here 100000 + 5.
  EXPECT_EQ(inventory->GetItemCount(grenadeUnits), 100005);

  // Spare units are removed in full or not at all, so asking for 101 out of 100 changes nothing.
  EXPECT_FALSE(inventory->TryRemoveUnits(rifleAmmo, 101));
  EXPECT_EQ(inventory->GetUnitCount(rifleAmmo), 100) << "a refused removal takes nothing";
  EXPECT_TRUE(inventory->TryRemoveUnits(rifleAmmo, 40));
  EXPECT_EQ(inventory->GetUnitCount(rifleAmmo), 60);
}

TEST_F(FpcRigTest, CurrentWeaponAmmoAndSpareFollowTheWieldedWeapon) {
  EXPECT_EQ(inventory->CurrentWeaponAmmoCount(), 0);
  EXPECT_EQ(inventory->CurrentWeaponClipCount(), 0);
  inventory->TryGiveUnits(rifleAmmo, 20);
  inventory->TryGiveUnits(grenadeUnits, 2);
  inventory->TryGiveItem(grenadeType, 1);
  // Passing 0 adds no units, so the 20 given above remain the spare count. The 3 loaded rounds
  // come with the rifle and are not taken from those 20.
  ArmRifle(0);
  EXPECT_EQ(inventory->CurrentWeaponAmmoCount(), 3);
  EXPECT_EQ(inventory->CurrentWeaponClipCount(), 20);
  EXPECT_EQ(hub->CurrentWeaponAmmoCount(), 3);
  EXPECT_EQ(hub->CurrentWeaponClipCount(), 20);
  EXPECT_EQ(hub->CurrentWeaponName(), "AK47");

  ASSERT_TRUE(handler->SetWeaponByName("Grenade"));
  EXPECT_EQ(inventory->CurrentWeaponAmmoCount(), 1);
  EXPECT_EQ(inventory->CurrentWeaponClipCount(), 2);
}

// A removal from an empty magazine is refused; the one that empties it reports once.
TEST_F(FpcRigTest, RemovingTheLastRoundsReportsAnEmptyMagazineOnce) {
  ArmRifle(0);
  hooks.takeOverReload = true;
  EXPECT_TRUE(inventory->TryRemoveUnits(*rifle, 1));
  EXPECT_EQ(hooks.emptied, 0);
  // Two rounds are left and five are asked for. Unlike spare units, a magazine gives what it has,
  // stops at 0 and counts this as success.
  EXPECT_TRUE(inventory->TryRemoveUnits(*rifle, 5));
  EXPECT_EQ(rifle->roundsLoaded, 0);
  EXPECT_EQ(hooks.emptied, 1);
  EXPECT_FALSE(inventory->TryRemoveUnits(*rifle, 1));
  EXPECT_EQ(hooks.emptied, 1);
}

// An alternative inventory acts before the kit's removal, then removes as the kit does.
TEST_F(FpcRigTest, RemovalIsOverridable) {
  struct Counting : kits::Inventory {
    int beforeEmpty = 0;
    bool DoRemoveUnits(kits::Weapon& bank, int amount) override {
      // The check comes before the base call, so it sees the rounds as they were before the
      // removal.
      if (bank.roundsLoaded <= 0) ++beforeEmpty;
      return Inventory::DoRemoveUnits(bank, amount);
    }
  };
  engine::GameObject* other = rt().CreateGameObject("Other");
  auto* alt = other->AddComponent<Counting>();
  kits::Weapon* w = other->AddComponent<kits::Weapon>();
  w->roundsLoaded = 1;
  // Calling through the base type shows that TryRemoveUnits reaches the override by virtual
  // dispatch.
  kits::Inventory& base = *alt;
  EXPECT_TRUE(base.TryRemoveUnits(*w, 1));
  EXPECT_FALSE(base.TryRemoveUnits(*w, 1));
  // The second call had no rounds left and still reached the override, so the refusal comes from
  // DoRemoveUnits and not from a check ahead of it.
  EXPECT_EQ(alt->beforeEmpty, 1);
}

TEST_F(FpcRigTest, SetWeaponByNameRefusals) {
  inventory->TryGiveItem(rifleType, 1);
  // The gift has already put the rifle in the empty hands; clearing them makes the first row a
  // real change of weapon.
  handler->ClearWeapon();
  struct Case {
    const char* name;
    bool dead;
    bool expected;
    const char* wielded;  // afterwards
  };
  // The rows share one handler and must keep their order. The dead row comes last because the loop
  // starts Dead and does not stop it.
  const Case cases[] = {
      {"AK47", false, true, "AK47"},      //
      {"AK47", false, true, "AK47"},      // already wielded
      {"Grenade", false, false, "AK47"},  // carried by a weapon, not held
      {"AWP", false, false, "AK47"},      // no weapon of that name
      {"", false, false, "AK47"},         //
      {"AK47", true, false, "AK47"},      // dead
  };
  int changes = 0;
  handler->weaponChanged.Add([&](kits::Weapon*) { ++changes; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.dead) hub->Dead.Start();
    EXPECT_EQ(handler->SetWeaponByName(c.name), c.expected);
    EXPECT_EQ(handler->CurrentWeaponName(), c.wielded);
  }
  // Only the first row changes the weapon; asking for the one already wielded succeeds without
  // firing the event.
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(rifle->gameObject().activeSelf());
  EXPECT_FALSE(grenade->gameObject().activeSelf()) << "only the wielded weapon is out";
  EXPECT_EQ(handler->CurrentWeaponType(), &rifleType);

  hub->Dead.Stop();
  // The grenade was refused above because it was not held. Giving it now does not wield it, since
  // the rifle is in hand, so the switch below is the second change.
  inventory->TryGiveItem(grenadeType, 1);
  EXPECT_TRUE(handler->SetWeaponByName("Grenade"));
  EXPECT_FALSE(rifle->gameObject().activeSelf());
  EXPECT_TRUE(grenade->gameObject().activeSelf());
  EXPECT_EQ(changes, 2);
}

}  // namespace
