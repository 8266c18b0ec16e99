/*
 * Plays the daily sign-in window against a device clock that the tests move. A tap on the current
 * day's item adds coins, grenades or medical kits to the archive or marks a weapon as owned,
 * raises OnRecievedGift, and opens a pop-up that tells what was received. Call OpenSignIn first,
 * because the item and pop-up helpers work on the window it stores. The tests close the window
 * before moving the clock and open it again to see the new state.
 */
#include "game/ui/sign_in_plane.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/event_dispatcher.h"
#include "game/core/weapon_item.h"
#include "game/rewards/sign_in_calendar.h"
#include "game/ui/sign_in_item.h"
#include "tests/common/event_watcher.h"
#include "tests/game/ui/daily_window_fixture.h"

namespace korvadine::test {
namespace {

using services::ads::ViewerEnding;

class SignInPlaneTest : public DailyWindowTest {
 protected:
  SignInPlane* OpenSignIn() { return window = Open<SignInPlane>(UIType::SignInPlane); }
  // The items that show the today frame, and those marked collected, by day.
  std::vector<int> TodayDays() const {
    std::vector<int> days;
    for (SignInItem* item : window->Items()) {
      if (Shown(item->WidgetObject(SignInItem::kImageSelected))) days.push_back(item->rewardDay);
    }
    return days;
  }
  std::vector<int> CollectedDays() const {
    std::vector<int> days;
    for (SignInItem* item : window->Items()) {
      if (Shown(item->WidgetObject(SignInItem::kImageAlreadyRecieved))) days.push_back(item->rewardDay);
    }
    return days;
  }
  // Finds an item by its reward day and returns null when no item has that day.
  SignInItem* Day(int day) const {
    for (SignInItem* item : window->Items()) {
      if (item->rewardDay == day) return item;
    }
    return nullptr;
  }
  using DailyWindowTest::Tap;
  // Declaring Tap here would hide the fixture's own overloads, which is why the using line above
  // brings them back in.
  bool Tap(SignInItem* item) { return DailyWindowTest::Tap(&item->gameObject()); }
  bool TapCloseGift() { return DailyWindowTest::Tap(window->Popup().WidgetObject(GiftPopup::kButtonCloseGift)); }
  std::string Received() const { return Seen(window->Popup().WidgetObject(GiftPopup::kTextRecievedNum)); }
  static std::vector<std::string> OwnedSignInWeapons() {
    std::vector<std::string> owned;
    for (const WeaponItem* w : WeaponManager::Instance->signInRewardWeaponList) {
      if (w->owned) owned.push_back(w->Name());
    }
    return owned;
  }

  SignInPlane* window = nullptr;
};

// A sign-in moves the calendar on by one day, whatever the month. After day 7 the stored day is 8,
// and on the next date the window shows day 1 as today with no day marked collected.
TEST_F(SignInPlaneTest, EachCalendarDayAcrossAMonthEndGivesItsGiftOnceAndTheEighthStartsOver) {
  struct CalendarDay {
    const char* date;  // on the device
    int calendarDay;
    SignInGiftType gift;
    int amount;          // a weapon: 0
    const char* weapon;  // the cheapest one not yet owned
  };
  const CalendarDay days[] = {
      {"2027-01-30", 1, SignInGiftType::Coin, 500, ""},     {"2027-01-31", 2, SignInGiftType::Grenade, 5, ""},
      {"2027-02-01", 3, SignInGiftType::MedicalBag, 2, ""}, {"2027-02-02", 4, SignInGiftType::Coin, 1000, ""},
      {"2027-02-03", 5, SignInGiftType::Gun, 0, "Deagle"},  {"2027-02-04", 6, SignInGiftType::MedicalBag, 3, ""},
      {"2027-02-05", 7, SignInGiftType::Gun, 0, "AK47"},    {"2027-02-06", 1, SignInGiftType::Coin, 500, ""},
  };
  EventWatcher events;
  events.Watch(EventStringEnum::OnRecievedGift);
  // A running total: the watcher counts across the whole loop, so each day must add exactly one
  // event.
  std::size_t giftEvents = 0;
  for (const CalendarDay& d : days) {
    SCOPED_TRACE(d.date);
    EXPECT_EQ(GameUtility::FormatDateTime(GameUtility::LocalNow()).substr(0, 10), d.date);
    EXPECT_TRUE(SignInCalendar::IsGiftWaiting()) << "the lobby's badge";
    OpenSignIn();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(TodayDays(), std::vector<int>{d.calendarDay});
    EXPECT_EQ(CollectedDays().size(), static_cast<std::size_t>(d.calendarDay - 1));

    // Balances carry over from day to day, so a gift is measured as a difference, and the kinds
    // not given must differ by 0.
    const int coins = Archive().GetPlayerMoney();
    const int grenades = Archive().GetGrenadeNum();
    const int kits = Archive().GetPlayerMedicalKitNum();
    const std::vector<std::string> ownedBefore = OwnedSignInWeapons();
    ASSERT_TRUE(Tap(Day(d.calendarDay)));
    EXPECT_EQ(Archive().GetPlayerMoney() - coins, d.gift == SignInGiftType::Coin ? d.amount : 0);
    EXPECT_EQ(Archive().GetGrenadeNum() - grenades, d.gift == SignInGiftType::Grenade ? d.amount : 0);
    EXPECT_EQ(Archive().GetPlayerMedicalKitNum() - kits, d.gift == SignInGiftType::MedicalBag ? d.amount : 0);
    const std::vector<std::string> ownedAfter = OwnedSignInWeapons();
    if (d.gift == SignInGiftType::Gun) {
      EXPECT_EQ(Received(), d.weapon);
      EXPECT_THAT(ownedBefore, ::testing::Not(::testing::Contains(d.weapon)));
      EXPECT_EQ(ownedAfter.size(), ownedBefore.size() + 1);
      EXPECT_THAT(ownedAfter, ::testing::Contains(d.weapon));
    } else {
      EXPECT_EQ(ownedAfter, ownedBefore);
      EXPECT_EQ(Received(), "X" + std::to_string(d.amount));
    }
    EXPECT_EQ(events.Count(EventStringEnum::OnRecievedGift), ++giftEvents);
    EXPECT_EQ(Archive().GetSignInDay(), d.calendarDay + 1);
    // 09:00 at +09:00 is midnight UTC; the zone keeps its offset, so the stamp is Unix time (give or
    // take the seconds the frames of each day have run).
    EXPECT_NEAR(Archive().GetLastSignInTimeStamp(), 1801267200 + 86400 * static_cast<int>(&d - days), 60);
    EXPECT_FALSE(SignInCalendar::IsGiftWaiting());

    // Tapped again, and the window shown again later the same day: nothing more to collect.
    Tap(Day(d.calendarDay));
    // The pop-up does not close while it is still growing; half a second lets it finish, so the
    // tap on close works.
    Wait(0.5);
    ASSERT_TRUE(TapCloseGift());
    Close();
    rt().device().AdvanceClock(12 * 3600);  // 21:00 the same day
    OpenSignIn();
    EXPECT_TRUE(TodayDays().empty());
    EXPECT_EQ(CollectedDays().size(), static_cast<std::size_t>(d.calendarDay));
    Tap(Day(d.calendarDay));
    EXPECT_EQ(events.Count(EventStringEnum::OnRecievedGift), giftEvents);
    EXPECT_EQ(Archive().GetPlayerMoney(), coins + (d.gift == SignInGiftType::Coin ? d.amount : 0));
    Close();
    NextDay(1);
    // Left at 21:00, the clock would pass midnight when the next round adds its 12 hours, and the
    // second visit would no longer fall on the same day.
    rt().device().AdvanceClock(-12 * 3600);  // back to 09:00, a day later
  }
}

// The day 7 item cycles through the weapons that can be won. Five samples, one preview period
// apart, cover the four names and the return to the first.
TEST_F(SignInPlaneTest, TheSpecialDayShowsTheWinnableWeaponsInTurnInTheirSignInOrder) {
  OpenSignIn();
  SignInItem* special = Day(7);
  ASSERT_TRUE(special->isSpecialGunReward);
  engine::Transform* label = GameUtility::FindDeepChild(special->WidgetObject(SignInItem::kGunItem), "Text_RewardNum");
  ASSERT_NE(label, nullptr);
  const engine::GameObject* name = &label->gameObject();
  std::vector<std::string> shown;
  for (int i = 0; i < 5; ++i) {
    const std::string now = Seen(name);
    // Only a change of name is recorded, so a weapon that stays for two samples would leave the
    // list one entry short.
    if (shown.empty() || shown.back() != now) shown.push_back(now);
    Wait(SignInItem::kPreviewSeconds);
  }
  EXPECT_THAT(shown, ::testing::ElementsAre("Deagle", "AK47", "M4A1", "AWP", "Deagle"));
}

// Both sign-ins fall on the 5th, so comparing the day of the month alone would take them for the
// same day. The 31 days between them move the calendar on by one step, to day 2, not by 31.
TEST_F(SignInPlaneTest, TheFifthOfTheNextMonthIsAnotherDay) {
  // The fixture is stopped and set up again so that the device clock begins at the new start time.
  start = std::chrono::local_days{std::chrono::year{2027} / std::chrono::January / 5} + std::chrono::hours{10};
  Stop();
  SetUp();
  OpenSignIn();
  ASSERT_TRUE(Tap(Day(1)));
  Close();
  NextDay(31);  // 2027-02-05
  EXPECT_TRUE(SignInCalendar::IsGiftWaiting());
  OpenSignIn();
  EXPECT_EQ(TodayDays(), std::vector<int>{2});
  const int coins = Archive().GetPlayerMoney();
  const int grenades = Archive().GetGrenadeNum();
  ASSERT_TRUE(Tap(Day(2)));
  EXPECT_EQ(Archive().GetGrenadeNum() - grenades, 5) << "day 2's grenades";
  EXPECT_EQ(Archive().GetPlayerMoney(), coins);
}

// Day 5 is a weapon day. With no weapon left to win, both the number on the item and the gift
// itself turn to grenades.
TEST_F(SignInPlaneTest, AWeaponDayWithEveryWeaponOwnedGivesTenGrenades) {
  for (const WeaponItem* w : WeaponManager::Instance->signInRewardWeaponList) w->owned = true;
  Archive().SetSignInDay(5);
  OpenSignIn();
  ASSERT_EQ(TodayDays(), std::vector<int>{5});
  EXPECT_EQ(Seen(Day(5)->WidgetObject(SignInItem::kTextRewardNum)), "10") << "the grenade stands in";
  const int grenades = Archive().GetGrenadeNum();
  ASSERT_TRUE(Tap(Day(5)));
  EXPECT_EQ(Archive().GetGrenadeNum(), grenades + SignInCalendar::kFallbackGrenadeNum);
  EXPECT_EQ(Received(), "X10");
}

// Watching to the end adds the gift a second time, 500 + 500 = 1000 coins; closing the video early
// leaves the 5 grenades as they were. Either way the offer is gone afterwards.
TEST_F(SignInPlaneTest, TheGiftDoublesOnceForAVideoWatchedToTheEndAndThePopUpClosesOnlyOnceGrown) {
  struct Case {
    ViewerEnding viewer;
    int day;  // day 1: 500 coins, day 2: 5 grenades
    int got;  // with what the video added
  };
  WithAds(ViewerEnding::Watch);
  for (const Case& c : {Case{ViewerEnding::Watch, 1, 1000}, Case{ViewerEnding::Close, 2, 5}}) {
    SCOPED_TRACE(c.day);
    services::ads::NetworkSettings settings;
    settings.viewer = c.viewer;
    services::ads::SimulatedAdNetwork::Of(rt()).Configure(settings);
    Wait(2.5);  // a video loads
    ASSERT_TRUE(AdIronSourcesManager::instance->IsRewardVideoLoaded());
    OpenSignIn();
    // Coins and grenades are summed because day 1 gives the one and day 2 the other, so a single
    // difference serves both cases.
    const int before = Archive().GetPlayerMoney() + Archive().GetGrenadeNum();
    ASSERT_TRUE(Tap(Day(c.day)));
    engine::GameObject* doubleIt = window->WidgetObject(SignInPlane::kButtonDoubleGift);
    ASSERT_TRUE(Shown(doubleIt));
    // The result of the tap is left unchecked; what counts is that the pop-up is still there after
    // it.
    TapCloseGift();
    EXPECT_TRUE(window->Popup().IsShown()) << "still growing: it cannot close yet";
    ASSERT_TRUE(Tap(doubleIt));
    Wait(2.5);
    EXPECT_EQ(Archive().GetPlayerMoney() + Archive().GetGrenadeNum() - before, c.got);
    EXPECT_EQ(Received(), "X" + std::to_string(c.got));
    EXPECT_FALSE(Shown(doubleIt));
    EXPECT_FALSE(Tap(doubleIt)) << "offered once";
    ASSERT_TRUE(TapCloseGift());
    EXPECT_FALSE(window->Popup().IsShown());
    Close();
    // Moves on to the next date, so that the second case finds the day 2 gift waiting.
    NextDay();
  }
}

}  // namespace
}  // namespace korvadine::test
