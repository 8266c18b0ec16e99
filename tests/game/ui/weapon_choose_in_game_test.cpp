/*
 * Opens the weapon choice from the HUD of a running match and checks how it sorts weapons and what
 * a tap on an entry does. Play() starts the match and sets the grenade stock, OpenPanel() taps a
 * HUD button and stores the panel, and TapEntry() and Wielded() then choose a weapon and read the
 * result. The order matters, since each helper uses the pointers the one before has set.
 */
#include "game/ui/weapon_choose_in_game.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime.h"
#include "engine/types.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_driver.h"
#include "game/combat/weapon_handle_control.h"
#include "game/core/archive_data.h"
#include "game/core/weapon_item.h"
#include "game/core/weapon_manager.h"
#include "game/ui/game_plane.h"
#include "tests/game/shipped_content_test.h"

namespace korvadine::test {
namespace {

// A shipped match scene; the HUD's weapon choice opened and pressed as a finger would.
class WeaponChooseInGameTest : public ShippedContentTest {
 protected:
  // The stock is set before the panel opens, because opening sorts the grenade by it. This helper
  // and OpenPanel() return void since the ASSERT macros need that.
  void Play(int grenades) {
    PlayMatchScene("Outpost");
    ArchiveData::GetInstance()->SetGrenadeNum(grenades);
    hud = GamePlane::instance.get();
    ASSERT_NE(hud, nullptr);
  }
  void OpenPanel(GamePlane::Widget button = GamePlane::kButtonChangeWeapon) {
    ASSERT_TRUE(Tap(hud->WidgetObject(button)));
    panel = WeaponChooseInGame::instance.get();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->gameObject().activeInHierarchy());
    Frames(1);  // the grids lay their entries out
  }
  bool Tap(engine::GameObject* o) { return engine::ui::Tap(rt(), engine::detail::ObjectPath(o)); }
  static std::vector<std::string> Names(const std::vector<const WeaponItem*>& list) {
    std::vector<std::string> out;
    for (const WeaponItem* w : list) out.push_back(w->Name());
    return out;
  }
  // An entry may hold no item, hence the null test. An unknown name fails the test and yields the
  // first entry just to have something to return, so the panel needs at least one.
  WeaponChooseItemInGame& Entry(const std::string& name) {
    for (WeaponChooseItemInGame* e : panel->Entries()) {
      if (e->Item() && e->Item()->Name() == name) return *e;
    }
    ADD_FAILURE() << "no entry for " << name;
    return *panel->Entries().front();
  }
  bool TapEntry(const std::string& name) { return Tap(Entry(name).WidgetObject(WeaponChooseItemInGame::kButtonBuy)); }
  std::string Wielded() {
    // Changing weapons takes some frames, so the name is read only after 30 of them.
    Frames(30);
    return WeaponHandleControl::Instance->GetCurrentWeaponName();
  }

  // Neither is owned here. Play() and OpenPanel() set them anew, as each match brings its own
  // objects.
  GamePlane* hud = nullptr;
  WeaponChooseInGame* panel = nullptr;
};

TEST_F(WeaponChooseInGameTest, OwnedWeaponsComeFirstThenTheRestDearestFirstTheGrenadeByItsStock) {
  struct Case {
    int grenades;
    std::vector<std::string> owned, unowned;
  };
  // Both cases list the same 11 weapons. With no grenade in stock it is 3 owned and 8 not, the
  // grenade last; a single one moves it between Glock and MP5, giving 4 and 7.
  const std::vector<Case> cases{
      {0, {"Knife", "Glock", "MP5"}, {"RPG7", "AWP", "M249", "M1014", "M4A1", "AK47", "Deagle", "Grenade"}},
      {1, {"Knife", "Glock", "Grenade", "MP5"}, {"RPG7", "AWP", "M249", "M1014", "M4A1", "AK47", "Deagle"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.grenades);
    Play(c.grenades);
    OpenPanel();
    EXPECT_EQ(Names(panel->OwnedWeapons()), c.owned);
    EXPECT_EQ(Names(panel->UnownedWeapons()), c.unowned);
    // Owned weapons come first and Knife is owned in both cases, so the first entry's parent is
    // the grid of the owned ones.
    const engine::GameObject* ownedGrid = panel->Entries().front()->transform().parent()
                                              ? &panel->Entries().front()->transform().parent()->gameObject()
                                              : nullptr;
    for (const std::string& name : c.unowned) {
      WeaponChooseItemInGame& entry = Entry(name);
      EXPECT_FALSE(entry.IsOwnedWeapon()) << name;
      EXPECT_NE(&entry.transform().parent()->gameObject(), ownedGrid) << name << " sits in the second grid";
      const auto* icon = entry.WidgetObject(WeaponChooseItemInGame::kImageWeapon)->GetComponent<engine::ui::Image>();
      EXPECT_EQ(icon->color, entry._unOwnedColor) << name;
    }
    for (const std::string& name : c.owned) {
      EXPECT_TRUE(Entry(name).IsOwnedWeapon()) << name;
      EXPECT_EQ(&Entry(name).transform().parent()->gameObject(), ownedGrid) << name;
    }
    // Reopening refills the same entries.
    const std::size_t made = panel->Entries().size();
    panel->HideChoosePlane();
    // Uses the HUD's other button, which must lead to the same panel without adding entries.
    OpenPanel(GamePlane::kButtonChangeWeapon2);
    EXPECT_EQ(panel->Entries().size(), made);
  }
}

TEST_F(WeaponChooseInGameTest, AnOwnedGunIsWieldedAndRememberedATrialGunOnlyWieldedTheRestNothing) {
  Play(0);
  const WeaponItem* trial = FindWeaponItem(WeaponManager::Instance->weapons, "M4A1");
  ASSERT_NE(trial, nullptr);
  // What the match start does for a trial weapon.
  WeaponManager::Instance->SetTryWeaponName("M4A1");
  WeaponHandleControl::Instance->UpdateWeaponItemState(*trial);
  // Emptied so that any name written by the trial gun's tap would show.
  ArchiveData::GetInstance()->SetPlayerLastUsedWeaponName("");

  OpenPanel();
  EXPECT_TRUE(Entry("M4A1").IsOwnedWeapon()) << "on trial, shown as owned";
  ASSERT_TRUE(TapEntry("M4A1"));
  EXPECT_FALSE(panel->gameObject().activeInHierarchy());
  EXPECT_EQ(Wielded(), "M4A1");
  EXPECT_EQ(ArchiveData::GetInstance()->GetPlayerLastUsedWeaponName(), "") << "a trial is not the player's own";

  OpenPanel();
  ASSERT_TRUE(TapEntry("MP5"));
  EXPECT_EQ(Wielded(), "MP5");
  EXPECT_EQ(ArchiveData::GetInstance()->GetPlayerLastUsedWeaponName(), "MP5");

  // MP5 is the remembered name from the tap before, so this tells wielding and remembering apart:
  // the knife changes the first and not the second.
  OpenPanel();
  ASSERT_TRUE(TapEntry("Knife"));
  EXPECT_EQ(Wielded(), "Knife");
  EXPECT_EQ(ArchiveData::GetInstance()->GetPlayerLastUsedWeaponName(), "MP5") << "only guns are remembered";

  OpenPanel();
  // The panel stays open after this tap, which is why the press beside the entries needs no new
  // OpenPanel().
  ASSERT_TRUE(TapEntry("AWP"));
  EXPECT_TRUE(panel->gameObject().activeInHierarchy()) << "not owned: nothing happens";
  EXPECT_EQ(Wielded(), "Knife");
  // A press on the panel beside the entries closes it.
  ASSERT_TRUE(Tap(&panel->gameObject()));
  EXPECT_FALSE(panel->gameObject().activeInHierarchy());
}

}  // namespace
}  // namespace korvadine::test
