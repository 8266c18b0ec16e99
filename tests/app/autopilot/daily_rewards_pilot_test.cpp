/*
 * Checks that app::TakeDailyRewards collects the sign-in gift and the free draw once a day, and
 * that app::Describe puts the outcome into words. Results are compared with what the archive
 * holds.
 */
#include "app/autopilot/daily_rewards_pilot.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/core/game_utility.h"
#include "tests/game/ui/daily_window_fixture.h"

namespace korvadine::test {
namespace {

using DailyRewardsPilotTest = DailyWindowTest;

// Sign-in days run from 1 to 7 and start over: 2027-02-05 is day 7 and 2027-02-06 day 1 again.
TEST_F(DailyRewardsPilotTest, EachDayAcrossTheMonthEndCollectsTheGiftAndTakesTheFreeDrawExactlyOnce) {
  const struct {
    const char* date;
    int signInDay;
  } days[] = {{"2027-01-30", 1}, {"2027-01-31", 2}, {"2027-02-01", 3}, {"2027-02-02", 4},
              {"2027-02-03", 5}, {"2027-02-04", 6}, {"2027-02-05", 7}, {"2027-02-06", 1}};
  for (const auto& d : days) {
    SCOPED_TRACE(d.date);
    // Stops here if the clock is not on the expected day, as every later check depends on it.
    ASSERT_EQ(GameUtility::FormatDateTime(GameUtility::LocalNow()).substr(0, 10), d.date);
    const app::DailyRewards first = app::TakeDailyRewards(rt());
    ASSERT_TRUE(first.signIn);
    EXPECT_EQ(first.signInDay, d.signInDay);
    EXPECT_FALSE(first.signIn->shown.empty());
    ASSERT_TRUE(first.freeDraw);
    EXPECT_FALSE(first.freeDraw->shown.empty());
    EXPECT_EQ(Archive().GetLastFreeLuckDrawDay(), GameUtility::TodayAsDayNumber()) << "the archive holds the draw";
    // The archive holds the next day to sign in: 2 after day 1, but 8 after day 7. The return to 1
    // shows only in the next day's visit.
    EXPECT_EQ(Archive().GetSignInDay(), d.signInDay + 1);

    const app::DailyRewards again = app::TakeDailyRewards(rt());
    EXPECT_FALSE(again.signIn);
    EXPECT_FALSE(again.freeDraw);
    EXPECT_EQ(app::Describe(again), "sign-in: already taken today; free draw: already taken today");
    NextDay();
  }
}

TEST_F(DailyRewardsPilotTest, TheDayLineNamesWhatEachPopUpShowed) {
  const app::DailyRewards day = app::TakeDailyRewards(rt());
  ASSERT_TRUE(day.signIn && day.freeDraw);
  EXPECT_EQ(day.signIn->kind, SignInGiftType::Coin);
  EXPECT_EQ(day.signIn->shown, "X500");
  EXPECT_THAT(app::Describe(day), ::testing::StartsWith("sign-in day 1: X500 (Coin); free draw: "));
}

}  // namespace
}  // namespace korvadine::test
