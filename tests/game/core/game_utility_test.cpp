/*
 * Checks the game's shared helpers: the search through an object tree, delayed calls, clock and
 * date conversion, the once-a-day rules, the floating tip and the conversion of a texture to a
 * sprite. The date tests pin the process time zone and set the device clock, so their results
 * don't depend on the machine or the day they run. The daily rules compare that clock with what
 * ArchiveData has stored, which is why those tests write to the archive between checks. Two tests
 * replace the fixture's runtime with one built from a changed configuration, stopping the old one
 * first.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "engine/asset.h"
#include "engine/runtime.h"
#include "engine/ui/text.h"
#include "game/core/archive_data.h"
#include "game/core/game_utility.h"
#include "game/register_game.h"
#include "tests/common/test_runtime.h"

namespace korvadine::test {
namespace {

using namespace std::chrono;
using ::testing::ElementsAre;

// Pins the process time zone for one test (POSIX rules, so no zone files are needed).
class ScopedTimeZone {
 public:
  // The old value is copied into a string because the pointer from getenv may not survive the
  // setenv call that follows. The C library picks up the new zone at tzset.
  explicit ScopedTimeZone(const char* tz) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    ::setenv("TZ", tz, 1);
    ::tzset();
  }
  ~ScopedTimeZone() {
    if (old_.empty()) {
      ::unsetenv("TZ");
    } else {
      ::setenv("TZ", old_.c_str(), 1);
    }
    ::tzset();
  }

 private:
  // Stays empty if TZ was not set, and the destructor then removes the variable.
  std::string old_;
};

// Builds a wall-clock reading with no zone attached. What moment it stands for depends on the zone
// in force when it is converted.
LocalDateTime At(int y, unsigned m, unsigned d, int h = 0, int min = 0, int s = 0) {
  return local_days{year{y} / month{m} / day{d}} + hours{h} + minutes{min} + seconds{s};
}

class GameUtilityTest : public RuntimeTest {
 protected:
  // The component is created on first use and shared through its static instance. Calling this
  // after a test has destroyed it makes a new one, so such a test asks GetInstance instead.
  GameUtility& utility() {
    if (!GameUtility::ist) rt().CreateGameObject("GameUtility")->AddComponent<GameUtility>();
    return *GameUtility::GetInstance();
  }
};

// Panel was created before the direct Button_Close, so a plain depth-first search would enter
// Panel and return the nested button. Expecting the direct child shows that a whole level is
// tested before the search goes down.
TEST_F(GameUtilityTest, DeepSearchTestsDirectChildrenBeforeDescending) {
  auto* root = rt().CreateGameObject("Window");
  auto* panel = rt().CreateGameObject("Panel", &root->transform());
  auto* deep = rt().CreateGameObject("Button_Close", &panel->transform());
  auto* direct = rt().CreateGameObject("Button_Close", &root->transform());
  auto* hidden = rt().CreateGameObject("Hidden", &root->transform());
  auto* inside = rt().CreateGameObject("Text_Title", &hidden->transform());
  hidden->SetActive(false);
  utility();  // a probe component type to look up
  // The object carrying the component now lies three levels below the root, inside the inactive
  // branch, so the typed search has to get through both.
  rt().Find("GameUtility")->transform().SetParent(&inside->transform());

  EXPECT_EQ(GameUtility::FindDeepChild(root, "Button_Close"), &direct->transform());
  EXPECT_EQ(GameUtility::FindDeepChild(panel, "Button_Close"), &deep->transform());
  EXPECT_EQ(GameUtility::FindDeepChild(root, "Text_Title"), &inside->transform()) << "inactive objects count";
  EXPECT_EQ(GameUtility::FindDeepChild(root, "Missing"), nullptr);
  EXPECT_EQ(GameUtility::FindDeepChild<GameUtility>(root, "GameUtility"), GameUtility::GetInstance());
  // Panel exists but has no such component, and the typed search answers null instead of failing.
  EXPECT_EQ(GameUtility::FindDeepChild<GameUtility>(root, "Panel"), nullptr);
}

// At 0.9 s just the 0.5 s call has fired, and at 1.1 s those set for 1.0 s are due. Of these the
// plain one runs, the one marked in-game is dropped without a match, and the null callback must
// pass without effect.
TEST_F(GameUtilityTest, DelayedCallsWaitGameTimeAndRespectTheMatch) {
  std::vector<std::string> fired;
  utility().DelayTime(1.0, [&] { fired.push_back("menu"); });
  utility().DelayTime(
      1.0, [&] { fired.push_back("in-game"); }, true);
  utility().DelayTime(1.0, nullptr);
  utility().DelayTime<int>(
      0.5, [&](int v) { fired.push_back("value " + std::to_string(v)); }, 7);
  rt().RunFor(0.9);
  EXPECT_THAT(fired, ElementsAre("value 7"));
  rt().RunFor(0.2);
  EXPECT_THAT(fired, ElementsAre("value 7", "menu")) << "no match driver: the in-game call is dropped";

  utility().DelayTime(1.0, [&] { fired.push_back("late"); });
  // The call is still pending when its component is destroyed, and two further seconds give it
  // ample time to fire by mistake.
  rt().Destroy(&utility().gameObject());
  rt().RunFor(2);
  EXPECT_EQ(fired.size(), 2u) << "dies with its component";
  EXPECT_EQ(GameUtility::GetInstance(), nullptr);
}

TEST_F(GameUtilityTest, ClockText) {
  // Minutes aren't turned into hours, so 6000 seconds read 100:00, and a negative time is shown as
  // zero.
  const std::vector<std::pair<int, std::string>> cases = {{0, "00:00"},   {5, "00:05"},     {59, "00:59"},
                                                          {60, "01:00"},  {61, "01:01"},    {125, "02:05"},
                                                          {600, "10:00"}, {6000, "100:00"}, {-3, "00:00"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(GameUtility::SecondToMinute(seconds), text) << seconds;
}

TEST_F(GameUtilityTest, TimeStampsCountFromTheLocalEpoch) {
  {
    // POSIX zone strings count hours west of Greenwich, so CST-8 is eight hours ahead of UTC.
    ScopedTimeZone tz("CST-8");
    EXPECT_EQ(GameUtility::FormatDateTime(GameUtility::TimeStampToDateTime(0)), "1970-01-01 08:00:00");
    // 08:00 on 2 January is 32 hours after the local midnight of 1 January. Taking off the zone's
    // 8 hours leaves 24 hours, or 86400 seconds.
    EXPECT_EQ(GameUtility::ConvertDateTimeInt(At(1970, 1, 2, 8)), 86400);
  }
  {
    // New York kept standard time on 1970-01-01, so the epoch reads 19:00 the day before.
    ScopedTimeZone tz("EST5EDT,M3.2.0,M11.1.0");
    EXPECT_EQ(GameUtility::FormatDateTime(GameUtility::TimeStampToDateTime(0)), "1969-12-31 19:00:00");
    // The two conversions must undo each other before and after the epoch, out to both ends of the
    // signed 32-bit range.
    for (const std::int64_t s : {0ll, 1ll, -1ll, 1'700'000'000ll, 2'147'483'647ll, -2'147'483'648ll}) {
      EXPECT_EQ(GameUtility::ConvertDateTimeInt(GameUtility::TimeStampToDateTime(s)), s) << s;
    }
  }
}

// Despite its name, the check returns true when today's reward has already been received. The
// later dates keep the 5th but change the month or the year, so comparing the day of the month
// alone would wrongly give true.
TEST_F(GameUtilityTest, SignInCheckComparesTheWholeDate) {
  ScopedTimeZone tz("UTC0");
  auto* archive = ArchiveData::GetInstance();
  // Takes a wall-clock reading as Unix seconds unchanged, which is right here because the pinned
  // zone is UTC.
  const auto unix = [](LocalDateTime t) { return static_cast<std::time_t>(t.time_since_epoch().count()); };

  rt().device().SetNow(unix(At(2026, 3, 5, 20)));
  EXPECT_FALSE(GameUtility::IsCanSignInDayToday()) << "nothing stored";
  archive->SetLastSignInTimeStamp(GameUtility::ConvertDateTimeInt(At(2026, 3, 5, 9)));
  EXPECT_TRUE(GameUtility::IsCanSignInDayToday()) << "received earlier today";
  rt().device().SetNow(unix(At(2026, 4, 5, 9)));
  EXPECT_FALSE(GameUtility::IsCanSignInDayToday()) << "the 5th of the next month is another day";
  rt().device().SetNow(unix(At(2027, 3, 5, 9)));
  EXPECT_FALSE(GameUtility::IsCanSignInDayToday());
}

// This check has the opposite sense to the sign-in one: true means the free draw is still open.
// The day is stored as one number, 2026 * 10000 + 12 * 100 + 23 = 20261223, so the same day in
// another month differs.
TEST_F(GameUtilityTest, FreeDrawCheckUsesTheFullDate) {
  ScopedTimeZone tz("UTC0");
  rt().device().SetNow(static_cast<std::time_t>(At(2026, 12, 23, 10).time_since_epoch().count()));
  auto* archive = ArchiveData::GetInstance();
  EXPECT_EQ(GameUtility::TodayAsDayNumber(), 20261223);
  EXPECT_TRUE(GameUtility::IsCanFreeLuckDrawToday()) << "never drawn";
  archive->SetLastFreeLuckDrawDay(20261223);
  EXPECT_FALSE(GameUtility::IsCanFreeLuckDrawToday());
  archive->SetLastFreeLuckDrawDay(23);
  EXPECT_TRUE(GameUtility::IsCanFreeLuckDrawToday()) << "an old day-of-month value is not today";
  archive->SetLastFreeLuckDrawDay(20261123);
  EXPECT_TRUE(GameUtility::IsCanFreeLuckDrawToday());
}

TEST_F(GameUtilityTest, OnceADayTestsFollowTheDeviceZoneNotTheSystemOne) {
  ScopedTimeZone tz("UTC0");
  auto c = config();
  // The device is nine hours ahead while the process stays at UTC, so a helper that asked the
  // system for the date would give a different day in the second half of the test.
  c.device.utcOffset = hours{9};
  Stop();
  runtime_ = std::make_unique<engine::Runtime>(c);
  auto* archive = ArchiveData::GetInstance();
  // 14:30 UTC is 23:30 on the device: still the 5th there.
  rt().device().SetNow(static_cast<std::time_t>(At(2027, 1, 5, 14, 30).time_since_epoch().count()));
  EXPECT_EQ(GameUtility::LocalNow(), At(2027, 1, 5, 23, 30));
  archive->SetLastSignInTimeStamp(GameUtility::ConvertDateTimeInt(GameUtility::LocalNow()));
  archive->SetLastFreeLuckDrawDay(GameUtility::TodayAsDayNumber());
  EXPECT_TRUE(GameUtility::IsCanSignInDayToday());
  EXPECT_FALSE(GameUtility::IsCanFreeLuckDrawToday());
  // 15:30 UTC, still the 5th in UTC, is past midnight on the device.
  rt().device().SetNow(static_cast<std::time_t>(At(2027, 1, 5, 15, 30).time_since_epoch().count()));
  EXPECT_FALSE(GameUtility::IsCanSignInDayToday());
  EXPECT_TRUE(GameUtility::IsCanFreeLuckDrawToday());
  // 15:30 plus nine hours is 00:30 on the 6th, so both daily rules have moved on to a new day.
  EXPECT_EQ(GameUtility::TodayAsDayNumber(), 20270106);
}

TEST_F(GameUtilityTest, FloatingTipShowsItsTextForTwoSeconds) {
  RegisterGameTypes();
  auto c = config();
  // The tip is built from the game's own content, so this runtime reads the source content folder.
  c.contentRoot = SourceContentDir();
  Stop();  // a data folder takes one runtime at a time
  runtime_ = std::make_unique<engine::Runtime>(c);
  utility().CreateDoMoveTips("Reload!");
  // The Ref turns false once its object is destroyed, which lets the test ask about the tip after
  // it has gone. The checks at 1.9 s and 2.1 s lie on either side of the two seconds.
  engine::Ref<engine::GameObject> tip(rt().Find("Tips"));
  ASSERT_TRUE(tip);
  auto* text = GameUtility::FindDeepChild<engine::ui::Text>(tip.get(), "Text_Content");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, "Reload!");
  rt().RunFor(1.9);
  EXPECT_TRUE(tip);
  rt().RunFor(0.2);
  EXPECT_FALSE(tip);
}

TEST_F(GameUtilityTest, TextureBecomesAnOpaqueSpriteAnchoredBottomLeft) {
  engine::Texture source;
  source.name = "avatar";
  source.width = 2;
  source.height = 1;
  // Two pixels of four bytes each, one fully transparent and one half transparent. In the sprite
  // both alphas must read 255 while the colours stay as they were.
  source.rgba = {10, 20, 30, 0, 40, 50, 60, 128};
  const auto sprite = GameUtility::TextureToSprite(source);
  ASSERT_TRUE(sprite && sprite->texture);
  EXPECT_EQ(sprite->width, 2);
  EXPECT_EQ(sprite->height, 1);
  EXPECT_EQ(sprite->pivotX, 0);
  EXPECT_EQ(sprite->pivotY, 0);
  EXPECT_FALSE(sprite->texture->hasAlpha);
  EXPECT_THAT(sprite->texture->rgba, ElementsAre(10, 20, 30, 255, 40, 50, 60, 255));
}

}  // namespace
}  // namespace korvadine::test
