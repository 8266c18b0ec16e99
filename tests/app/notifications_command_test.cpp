/*
 * Checks how a data folder's stored notification schedule is listed, as text and as JSON, by
 * letting a runtime write the schedule and then reading it back through ListNotifications or the
 * command line. The runtime and the listing meet only in the data folder, so each test stops the
 * runtime before it lists. Times are measured against the fixed kNow, except in the command-line
 * test, which passes no time and schedules from the real clock. An empty schedule is a success
 * with zero pending, while a damaged file must give an error and keep its bytes.
 */
#include "app/notifications_command.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "services/notifications/notification_center.h"
#include "tests/app/cli_run.h"
#include "tests/common/test_runtime.h"

namespace korvadine::app {
namespace {

namespace ntf = services::notifications;

// Given to the device clock (less 100 s) and to ListNotifications alike, so what counts as
// delivered does not depend on when the test runs.
constexpr std::time_t kNow = 1'700'000'000;  // 2023-11-14T22:13:20Z

// The inherited data_ folder outlives Stop(), which lets a listing read the file after the runtime
// is gone.
class NotificationsCommandTest : public test::RuntimeTest {
 protected:
  // What a start of the game leaves behind: three reminders and one already shown.
  void ScheduleReminders() {
    // With the clock 100 s before kNow, a delay of 50 s falls due at kNow - 50, already past when
    // listed, while 86400 s falls due at kNow + 86300 and is still pending.
    rt().device().SetNow(kNow - 100);
    auto& center = ntf::NotificationCenter::Of(rt());
    center.RegisterChannel({"com.korvadine.game", "Korvadine", ntf::Importance::High});
    // Ordered from the longest delay to the shortest, so ids run against due times and a listing
    // sorted by id would fail. The quotes inside one text check the escaping.
    const struct {
      double delay;
      const char* title;
      const char* text;
    } reminders[] = {
        {259200, " Free Luck Draw！ ", " Free luck-draw are refreshed again! "},
        {86400, " Daily Reward！ ", " There are many free weapons \"waiting\" for you! "},
        {50, "Soon", "Shown before the listing"},
    };
    for (const auto& r : reminders) {
      ntf::Notification n;
      // On a fresh folder the ids come out as 1, 2, 3 in loop order, and the expected listings
      // rely on that.
      n.id = center.NewNotificationId();
      n.channelId = "com.korvadine.game";
      n.title = r.title;
      n.text = r.text;
      center.ScheduleAfter(n, r.delay);
    }
    Stop();
  }

  struct Listing {
    int code;
    std::string out;
    std::string err;
  };
  // Captures both streams apart, so a test can require that a failure prints to err and leaves out
  // empty.
  Listing List(bool json) {
    std::ostringstream out, err;
    const int code = ListNotifications(data_.path(), kNow, json, out, err);
    return {code, out.str(), err.str()};
  }
  std::string File() const { return (data_.path() / ntf::ScheduleFile::kFileName).string(); }
  // Binary mode compares the bytes as stored. A file that cannot be opened reads as an empty
  // string.
  std::string FileBytes() const {
    std::ifstream in(File(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(NotificationsCommandTest, ListsTheScheduleByDueTimeWithItsTexts) {
  ScheduleReminders();
  const std::string stored = FileBytes();
  const Listing listing = List(false);
  EXPECT_EQ(listing.code, 0) << listing.err;
  EXPECT_EQ(FileBytes(), stored) << "listing only reads, even when it finds one delivered";
  // Each time is kNow - 100 plus the delay: 22:11:40 on the 14th plus 86400 s is 22:11:40 on the
  // 15th. That puts #2 before #1, and #3 goes to the delivered part.
  EXPECT_EQ(listing.out,
            "2 pending in " + File() +
                "\n"
                "  2023-11-15T22:11:40Z  #2  \" Daily Reward！ \"  \" There are many free weapons \\\"waiting\\\" for "
                "you! \"\n"
                "  2023-11-17T22:11:40Z  #1  \" Free Luck Draw！ \"  \" Free luck-draw are refreshed again! \"\n"
                "1 delivered (their time passed)\n"
                "  2023-11-14T22:12:30Z  #3  \"Soon\"  \"Shown before the listing\"\n");
}

TEST_F(NotificationsCommandTest, JsonCarriesDueTimeTitleAndText) {
  ScheduleReminders();
  const Listing listing = List(true);
  ASSERT_EQ(listing.code, 0) << listing.err;
  const auto doc = nlohmann::json::parse(listing.out);
  EXPECT_EQ(doc["file"], File());
  ASSERT_EQ(doc["pending"].size(), 2u);
  const auto& first = doc["pending"][0];
  EXPECT_EQ(first["id"], 2);
  EXPECT_EQ(first["due"], "2023-11-15T22:11:40Z");
  // The same instant as "due", in epoch seconds.
  EXPECT_EQ(first["fireTime"], kNow - 100 + 86400);
  EXPECT_EQ(first["title"], " Daily Reward！ ");
  EXPECT_EQ(first["text"], " There are many free weapons \"waiting\" for you! ");
  EXPECT_EQ(first["channel"], "com.korvadine.game");
  EXPECT_EQ(doc["pending"][1]["title"], " Free Luck Draw！ ");
  ASSERT_EQ(doc["delivered"].size(), 1u);
  EXPECT_EQ(doc["delivered"][0]["title"], "Soon");
}

TEST_F(NotificationsCommandTest, AnEmptyFolderListsNothingAndADamagedFileFailsUntouched) {
  // Nothing was scheduled, so the text has no delivered part either.
  Stop();
  const Listing empty = List(false);
  EXPECT_EQ(empty.code, 0);
  EXPECT_EQ(empty.out, "0 pending in " + File() + "\n");

  // Breaks off after the last key, so it cannot be parsed as JSON.
  const std::string damaged = "{\"format\": \"korvadine.notifications\", \"version\": 1, \"nextId\": ";
  data_.Write(ntf::ScheduleFile::kFileName, damaged);
  for (bool json : {false, true}) {
    const Listing listing = List(json);
    EXPECT_EQ(listing.code, 1);
    EXPECT_TRUE(listing.out.empty());
    EXPECT_NE(listing.err.find(File()), std::string::npos) << listing.err;
    EXPECT_NE(listing.err.find("the file was left as it is"), std::string::npos) << listing.err;
  }
  EXPECT_EQ(FileBytes(), damaged);
}

TEST_F(NotificationsCommandTest, TheCommandLineReadsTheDataFolderItIsGiven) {
  // A reminder one day ahead of the real clock stays pending however slowly the test runs.
  rt().device().SetNow(std::time(nullptr));
  auto& center = ntf::NotificationCenter::Of(rt());
  center.RegisterChannel({"com.korvadine.game", "Korvadine", ntf::Importance::High});
  ntf::Notification n;
  // Set by hand to a number a fresh center would not hand out first, so finding 7 shows the
  // listing read this folder.
  n.id = 7;
  n.channelId = "com.korvadine.game";
  n.title = " Daily Reward！ ";
  center.ScheduleAfter(n, 86400);
  Stop();

  const test::CliRun run = test::RunKorvadine({"--data", data_.path().string(), "notifications", "--json"});
  ASSERT_EQ(run.code, 0) << run.err;
  const auto doc = nlohmann::json::parse(run.out);
  ASSERT_EQ(doc["pending"].size(), 1u);
  EXPECT_EQ(doc["pending"][0]["id"], 7);
  EXPECT_EQ(doc["pending"][0]["title"], " Daily Reward！ ");
}

}  // namespace
}  // namespace korvadine::app
