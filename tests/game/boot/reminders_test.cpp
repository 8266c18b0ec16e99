/*
 * Boots the game twice against a fixed device clock and checks the notifications each start leaves
 * pending. One lambda compares the pending list with a table of Japanese texts and delays, so both
 * starts meet the same expectations measured from their own time. Between them the runtime is
 * stopped and the schedule is read back from disk, which shows that the reminders outlive the
 * process that set them.
 */
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "services/notifications/notification_center.h"
#include "tests/game/boot/boot_fixture.h"

namespace korvadine::test {
namespace {

namespace notify = services::notifications;

TEST_F(BootTest, EveryStartReplacesTheRemindersWithThreeInThePhonesLanguage) {
  device.systemLanguage = "Japanese";
  device.packageId = "com.example.reminders";
  device.productName = "Reminders Product";
  const std::time_t first = 1'700'000'000;
  now = first;
  Boot();

  // `dueIn` is in seconds after the start: 86400 is one day, 259200 three days and 432000 five
  // days.
  struct Expected {
    std::int64_t dueIn;
    const char* title;
    const char* message;
  };
  const Expected reminders[] = {
      {86400, " 毎日の報酬！ ", " 毎日のチェックインで多くの無料武器が待っています！ "},
      {259200, " 無料運抽選！", " 無料の懸賞が再び更新され、多くの大きな賞品があなたを待っています！ さあ！"},
      {432000, "  テスト  ", "  他の仲間があなたのサポートを待っています！ ！ "},
  };
  // The comparison goes by index, so the order of the pending list matters too. A wrong count
  // leaves only the lambda, and the rest of the test still runs.
  auto check = [&](std::time_t start) {
    const std::vector<notify::Notification> pending = notify::NotificationCenter::Of(rt()).Pending();
    ASSERT_EQ(pending.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      const notify::Notification& n = pending[i];
      EXPECT_EQ(n.fireTime, start + reminders[i].dueIn);
      EXPECT_EQ(n.title, reminders[i].title);
      EXPECT_EQ(n.text, reminders[i].message);
      EXPECT_EQ(n.ticker, "Come back and have fun!");
      EXPECT_EQ(n.channelId, "com.example.reminders");
      EXPECT_EQ(n.group, "Reminders Product");
      EXPECT_EQ(n.repeatSeconds, 0);
    }
  };
  check(first);
  const std::vector<notify::Channel> channels = notify::NotificationCenter::Of(rt()).Channels();
  ASSERT_EQ(channels.size(), 1u);
  EXPECT_EQ(channels[0], (notify::Channel{"com.example.reminders", "Reminders Product", notify::Importance::High}));

  Stop();
  EXPECT_EQ(notify::ScheduleFile::Read(data_.path() / install).pending.size(), 3u) << "kept for the next run";

  // The player is back an hour later: the old reminders go, three new ones count from now.
  now = first + 3600;
  // Exactly three pending after this start means replacement; adding to the kept ones would give
  // six.
  Boot();
  check(first + 3600);
}

}  // namespace
}  // namespace korvadine::test
