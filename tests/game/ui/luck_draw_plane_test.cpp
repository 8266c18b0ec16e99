/*
 * Plays the prize wheel window through taps and simulated time. OpenDraw has to run first, because
 * the other helpers reach the screen through the window and wheel pointers it sets. A prize is
 * booked the moment a spin starts, so the tests compare two snapshots of the holdings right after
 * the tap and wait for the wheel and its pop-up only afterwards. While the wheel turns, the window
 * can be neither closed nor left by the back key.
 */
#include "game/ui/luck_draw_plane.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/event_dispatcher.h"
#include "game/core/game_utility.h"
#include "game/core/weapon_item.h"
#include "game/ui/luck_draw.h"
#include "game/ui/luck_draw_item.h"
#include "tests/common/event_watcher.h"
#include "tests/game/ui/daily_window_fixture.h"

namespace korvadine::test {
namespace {

using services::ads::ViewerEnding;

// Everything the wheel can give, as one sum per kind.
struct Holdings {
  int coins, grenades, kits, weapons;
  // Weapons are counted by their owned flag, so being given one that is already owned would leave
  // this sum unchanged.
  static Holdings Now() {
    int weapons = 0;
    for (const WeaponItem* w : WeaponManager::Instance->weapons) weapons += w->owned ? 1 : 0;
    const ArchiveData& a = *ArchiveData::GetInstance();
    return {a.GetPlayerMoney(), a.GetGrenadeNum(), a.GetPlayerMedicalKitNum(), weapons};
  }
  // Compares all four sums, so a prize booked under the wrong kind fails as surely as a missing
  // one.
  friend bool operator==(const Holdings&, const Holdings&) = default;
};

class LuckDrawPlaneTest : public DailyWindowTest {
 protected:
  // A failed ASSERT leaves only this helper, not the test, so callers wrap it in
  // ASSERT_NO_FATAL_FAILURE; otherwise they would go on with null pointers.
  void OpenDraw() {
    window = Open<LuckDrawPlane>(UIType::LuckDrawPlane);
    ASSERT_NE(window, nullptr);
    wheel = window->CurrentLuckDraw();
    ASSERT_NE(wheel, nullptr);
  }
  // True means that the tap landed, not that the wheel started: taps during a spin or without a
  // video also return true.
  bool Spin() { return Tap(wheel->WidgetObject(LuckDraw::kButtonLuckDraw)); }
  bool Free() const { return Shown(wheel->WidgetObject(LuckDraw::kTextContent)); }
  bool NeedsVideo() const { return Shown(wheel->WidgetObject(LuckDraw::kImageWatch)); }
  // Runs until the reward pop-up can be closed (at most 30 s).
  void UntilPrizeShown() {
    ASSERT_TRUE(rt().RunUntil([this] { return window->Popup().CanClose(); }, 30)) << "the wheel never stopped";
  }
  void UntilPrizeShownThenClose() {
    ASSERT_NO_FATAL_FAILURE(UntilPrizeShown());
    ASSERT_TRUE(Tap(window->Popup().WidgetObject(GiftPopup::kButtonCloseGift)));
  }
  // What the slot gives, as a change of holdings.
  static Holdings Gain(const LuckDrawItem& slot, const Holdings& from) {
    Holdings to = from;
    // A kind without a case leaves the holdings as they were, so any grant for it would show up as
    // a mismatch.
    switch (slot.giftType) {
      case SignInGiftType::Coin: to.coins += slot.rewardNum; break;
      case SignInGiftType::Grenade: to.grenades += slot.rewardNum; break;
      case SignInGiftType::MedicalBag: to.kits += slot.rewardNum; break;
      // One weapon whatever rewardNum says. This holds because owned weapons are out of the draw,
      // so the one won was not yet counted.
      case SignInGiftType::Gun: to.weapons += 1; break;
    }
    return to;
  }

  LuckDrawPlane* window = nullptr;
  LuckDraw* wheel = nullptr;
};

TEST_F(LuckDrawPlaneTest, OneFreeSpinPerCalendarDayItsPrizeGrantedOnceAsItStartsAndTheWindowHeldWhileItSpins) {
  EventWatcher events;
  events.Watch(EventStringEnum::OnRecievedGift);
  rt().CreateGameObject("GameUtility")->AddComponent<GameUtility>();  // the "No Fill" tip
  // The strings only label failures; NextDay at the end of the body moves the calendar. By these
  // labels the run crosses a month end, where the day of the month falls from 31 to 1.
  for (const char* date : {"2027-01-30", "2027-01-31", "2027-02-01"}) {
    SCOPED_TRACE(date);
    ASSERT_NO_FATAL_FAILURE(OpenDraw());
    EXPECT_TRUE(LuckDrawPlane::IsCanFreeLuckDrawToday()) << "the lobby's badge";
    EXPECT_TRUE(Free());
    const Holdings before = Holdings::Now();
    // The watcher counts over all three rounds, so each round compares with its own starting
    // count.
    const std::size_t gifts = events.Count(EventStringEnum::OnRecievedGift);
    ASSERT_TRUE(Spin());
    ASSERT_NE(wheel->CurrentResult(), nullptr);
    // The result is known before the wheel stops. With 1000 coins and a coin slot of 500, the
    // expected holdings are 1500 coins and the rest unchanged.
    const Holdings granted = Gain(*wheel->CurrentResult(), before);
    EXPECT_EQ(Holdings::Now(), granted) << "granted as the spin starts";
    EXPECT_EQ(events.Count(EventStringEnum::OnRecievedGift), gifts + 1);
    EXPECT_FALSE(LuckDrawPlane::IsCanFreeLuckDrawToday());
    EXPECT_TRUE(NeedsVideo());
    EXPECT_FALSE(window->IsCanChangedOrClosedLuckDrawPlane());

    rt().RunFor(3);
    ASSERT_TRUE(Spin());
    ASSERT_TRUE(Tap(window->WidgetObject(LuckDrawPlane::kButtonClose)));
    EXPECT_TRUE(Shown(&window->gameObject())) << "no closing mid-spin";
    EXPECT_EQ(Holdings::Now(), granted) << "a tap mid-spin starts nothing";
    ASSERT_NO_FATAL_FAILURE(UntilPrizeShownThenClose());
    EXPECT_TRUE(wheel->CurrentResult()->IsSelected()) << "the wheel stopped on the prize";
    EXPECT_EQ(Holdings::Now(), granted) << "presenting it grants nothing more";

    // No free spin left and no video: the tip, no spin.
    ASSERT_TRUE(Spin());
    // The window would be held if a spin had begun, so this being true shows that the tap started
    // none.
    EXPECT_TRUE(window->IsCanChangedOrClosedLuckDrawPlane());
    EXPECT_TRUE(rt().Find("Tips"));
    EXPECT_EQ(Holdings::Now(), granted);
    Wait(2.5);  // the tip goes
    ASSERT_TRUE(Tap(window->WidgetObject(LuckDrawPlane::kButtonClose)));
    EXPECT_FALSE(Shown(&window->gameObject()));
    NextDay();
  }
}

TEST_F(LuckDrawPlaneTest, TheMenusBackKeyCannotQuitWhileTheWheelSpins) {
  ASSERT_NO_FATAL_FAILURE(OpenDraw());
  // Two presses 0.3 s apart form the quit gesture. The last 0.2 s let the second press take effect
  // before the device is asked.
  const auto doublePress = [this] {
    rt().input().PressKey(engine::Key::Escape);
    rt().RunFor(0.3);
    rt().input().PressKey(engine::Key::Escape);
    rt().RunFor(0.2);
    return rt().device().quitRequested();
  };
  ASSERT_TRUE(Spin());
  EXPECT_FALSE(doublePress()) << "mid-spin";
  ASSERT_NO_FATAL_FAILURE(UntilPrizeShown());
  // The same gesture works once the prize is shown, which proves that the spin, not the timing of
  // the presses, blocked it before.
  EXPECT_TRUE(doublePress()) << "the wheel has stopped";
}

TEST_F(LuckDrawPlaneTest, MoreSpinsCostAVideoWatchedToTheEnd) {
  // Uses up today's free spin, so both rounds have to go through the video.
  Archive().SetLastFreeLuckDrawDay(GameUtility::TodayAsDayNumber());
  for (const auto& [viewer, spins] : {std::pair{ViewerEnding::Close, false}, std::pair{ViewerEnding::Watch, true}}) {
    services::ads::NetworkSettings settings;
    settings.viewer = viewer;
    services::ads::SimulatedAdNetwork::Of(rt()).Configure(settings);
    // Added only when there is none: the second round keeps the first round's manager and gets its
    // new ending through Configure.
    if (!AdIronSourcesManager::instance) WithAds(viewer);
    Wait(2.5);
    ASSERT_NO_FATAL_FAILURE(OpenDraw());
    const Holdings before = Holdings::Now();
    ASSERT_TRUE(Spin());
    Wait(2.5);
    EXPECT_EQ(Holdings::Now() != before, spins);
    // A paid spin is still turning here and holds the window; a video closed early leaves it free.
    EXPECT_EQ(window->IsCanChangedOrClosedLuckDrawPlane(), !spins);
    if (spins) {
      ASSERT_NO_FATAL_FAILURE(UntilPrizeShownThenClose());
    }
    Close();
  }
}

TEST_F(LuckDrawPlaneTest, OwnedWeaponsAreOutOfTheDrawAndAWheelWithNothingLeftToWinNeitherSpinsNorGrants) {
  ASSERT_NO_FATAL_FAILURE(OpenDraw());
  // Read before any weapon is marked as owned, as the sum leaves owned weapons out. A total of 100
  // with weapon slots weighing 15 must drop to 85.
  const int total = wheel->GetTotalLuckDrawWeight();
  std::vector<LuckDrawItem*> weaponSlots;
  for (LuckDrawItem* slot : wheel->Items()) {
    if (slot->giftType == SignInGiftType::Gun) {
      weaponSlots.push_back(slot);
      slot->_rewardWeaponItem->owned = true;
    }
  }
  ASSERT_FALSE(weaponSlots.empty());
  int weaponWeight = 0;
  for (const LuckDrawItem* slot : weaponSlots) weaponWeight += slot->drawWeight;
  EXPECT_EQ(wheel->GetTotalLuckDrawWeight(), total - weaponWeight);

  // Every other slot out too: an empty range, nothing to draw.
  for (LuckDrawItem* slot : wheel->Items()) {
    if (slot->giftType != SignInGiftType::Gun) slot->drawWeight = 0;
  }
  const Holdings before = Holdings::Now();
  EXPECT_EQ(wheel->GetLuckDrawItemIndex(), -1);
  EXPECT_FALSE(wheel->StartLuckDraw());
  ASSERT_TRUE(Spin());
  // Time passes so that a late grant or a delayed pop-up would be noticed too.
  rt().RunFor(12);
  EXPECT_EQ(Holdings::Now(), before);
  EXPECT_TRUE(LuckDrawPlane::IsCanFreeLuckDrawToday()) << "the free spin is kept";
  EXPECT_FALSE(window->Popup().IsShown());
  EXPECT_TRUE(window->IsCanChangedOrClosedLuckDrawPlane());
}

TEST_F(LuckDrawPlaneTest, AWeaponSlotWithoutItsWeaponGivesThirtyThousandCoins) {
  ASSERT_NO_FATAL_FAILURE(OpenDraw());
  for (LuckDrawItem* slot : wheel->Items()) {
    if (slot->giftType == SignInGiftType::Gun) {
      // A slot without a weapon stays in the draw, and with the other weights at zero the spin can
      // only land on such a slot.
      slot->_rewardWeaponItem = nullptr;
    } else {
      slot->drawWeight = 0;
    }
  }
  const Holdings before = Holdings::Now();
  ASSERT_TRUE(Spin());
  EXPECT_EQ(Holdings::Now().coins, before.coins + LuckDrawPlane::kNoWeaponCoins);
  EXPECT_EQ(Holdings::Now().weapons, before.weapons);
  ASSERT_NO_FATAL_FAILURE(UntilPrizeShown());
  // Spelled out instead of built from kNoWeaponCoins, so a change of the constant fails here.
  EXPECT_EQ(Seen(window->Popup().WidgetObject(GiftPopup::kTextRecievedNum)), "X30000");
  EXPECT_TRUE(Shown(window->Popup().WidgetObject(GiftPopup::kImageCoinImg)));
}

}  // namespace
}  // namespace korvadine::test
