/*
 * Runs the notification center against a real data folder. A test changes the schedule, restarts
 * the runtime at a chosen clock time and checks what the new run reads back from the file the old
 * one left. The fixture supplies the shared channel, a builder for filled-in reminders, the raw
 * bytes of the file and a switch that keeps a run from writing it. With the clock set by the
 * tests, due times are exact sums, and time passes only by restarting later.
 */
#include "services/notifications/notification_center.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/device/device.h"
#include "tests/common/test_runtime.h"

namespace services::notifications {
namespace {

// Due times are sums on this base: a reminder five days ahead fires at kNow + 432000.
constexpr std::int64_t kNow = 1'700'000'000;
constexpr std::int64_t kDay = 86400;

class NotificationCenterTest : public korvadine::test::RuntimeTest {
 protected:
  void SetUp() override { Restart(kNow); }

  // A fresh runtime on the same data folder, its clock at `now`.
  void Restart(std::int64_t now) {
    // The clock sits on the runtime's own device, so it is set after Start() and again on each
    // restart.
    Start();
    rt().device().SetNow(static_cast<std::time_t>(now));
  }
  // Looked up at each use, so that after Restart() the tests reach the new runtime's center and
  // not the one of the run before.
  NotificationCenter& center() { return NotificationCenter::Of(rt()); }
  // Read when a runtime starts, so a change of storeFile_ counts only from the next Restart().
  // While it is true the setting is left out and the center's default applies.
  engine::RuntimeConfig config() override {
    engine::RuntimeConfig c = RuntimeTest::config();
    if (!storeFile_) c.settings[NotificationCenter::kSettingsKey] = {{NotificationCenter::kStoreSetting, false}};
    return c;
  }
  bool storeFile_ = true;

  Channel channel_{"com.korvadine.game", "Korvadine", Importance::High};

  // Gives each text field its own non-empty value, so a field lost or swapped in the file breaks
  // the comparison. fireTime and repeatSeconds stay at their defaults: ScheduleAfter works out the
  // due time, and a test that calls Schedule for a certain time sets it itself.
  Notification Reminder(int id, std::string title, std::string text) {
    Notification n;
    n.id = id;
    n.channelId = channel_.id;
    n.title = std::move(title);
    n.text = std::move(text);
    n.ticker = "Come back and have fun!";
    n.group = "Korvadine";
    n.smallIcon = "icon_bell";
    n.smallIconColour = "#FFFFFF";
    n.largeIcon = "app_icon";
    n.multiline = true;
    return n;
  }

  std::filesystem::path File() const { return data_.path() / ScheduleFile::kFileName; }
  // Binary mode keeps the comparison exact to the byte. A file that does not exist reads as "",
  // which the first step of the write-counting test relies on.
  std::string FileBytes() const {
    std::ifstream in(File(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

std::vector<int> Ids(const std::vector<Notification>& list) {
  std::vector<int> ids;
  for (const auto& n : list) ids.push_back(n.id);
  return ids;
}

// The ids are handed out as 1, 2, 3 for five, one and three days and 4 for the repeating one, so
// by due time the list reads 2, 4, 3, 1.
TEST_F(NotificationCenterTest, AFreshRunSeesEveryFieldTheLastOneScheduled) {
  center().RegisterChannel(channel_);
  std::vector<Notification> scheduled;
  const double delays[] = {5 * kDay, kDay, 3 * kDay};  // out of order: the list comes back by due time
  for (double delay : delays) {
    Notification n =
        Reminder(center().NewNotificationId(), " 毎日の報酬！ ", "  他の仲間があなたのサポートを待っています！ ！ ");
    center().ScheduleAfter(n, delay);
    // ScheduleAfter took the notification without this time; the expected copy gets it by hand, so
    // that the comparison covers the computed due time too.
    n.fireTime = kNow + static_cast<std::int64_t>(delay);
    scheduled.push_back(n);
  }
  Notification repeating = Reminder(center().NewNotificationId(), "Come back", "Every day");
  // One second after the one-day reminder, which puts it right behind that one in the list.
  repeating.fireTime = kNow + kDay + 1;
  repeating.repeatSeconds = kDay;
  // The other three have multiline true, so both of its values go through the file.
  repeating.sound = repeating.vibration = repeating.lights = repeating.exact = repeating.multiline = false;
  center().Schedule(repeating);

  // Ten seconds on is still before the earliest due time, so nothing may have moved to the
  // delivered list.
  Restart(kNow + 10);
  const std::vector<Notification> pending = center().Pending();
  ASSERT_EQ(Ids(pending), (std::vector<int>{2, 4, 3, 1}));
  EXPECT_EQ(pending[0], scheduled[1]);
  EXPECT_EQ(pending[1], repeating);
  EXPECT_EQ(pending[2], scheduled[2]);
  EXPECT_EQ(pending[3], scheduled[0]);
  EXPECT_EQ(center().Channels(), std::vector<Channel>{channel_});
  EXPECT_TRUE(center().Delivered().empty());
  EXPECT_EQ(center().NewNotificationId(), 5) << "an id is never handed out twice across runs";
}

TEST_F(NotificationCenterTest, CancelsByIdAndAllLastAcrossRuns) {
  center().RegisterChannel(channel_);
  for (int id : {1, 2, 3}) center().ScheduleAfter(Reminder(id, "T" + std::to_string(id), "x"), id * kDay);
  // Moves id 3 from day three to day four; the list must then hold it once, with the new title and
  // time.
  center().ScheduleAfter(Reminder(3, "T3 again", "y"), 4 * kDay);  // the same id replaces

  // True only while the id is pending: the second cancel of 2 finds nothing, just like the unknown
  // 99.
  EXPECT_TRUE(center().Cancel(2));
  EXPECT_FALSE(center().Cancel(2));
  EXPECT_FALSE(center().Cancel(99));
  Restart(kNow);
  const std::vector<Notification> pending = center().Pending();
  ASSERT_EQ(Ids(pending), (std::vector<int>{1, 3}));
  EXPECT_EQ(pending[1].title, "T3 again");
  EXPECT_EQ(pending[1].fireTime, kNow + 4 * kDay);

  center().CancelAll();
  Restart(kNow);
  EXPECT_TRUE(center().Pending().empty());
  EXPECT_EQ(center().Channels().size(), 1u) << "cancelling keeps the channels";
}

// Three runs: one that stores, one with storing off that reads the same file, and one that stores
// again and must find the first run's schedule.
TEST_F(NotificationCenterTest, ARunThatKeepsTheFileChangesOnlyItsOwnMemory) {
  center().RegisterChannel(channel_);
  for (int id : {1, 2}) center().ScheduleAfter(Reminder(id, "T" + std::to_string(id), "x"), id * kDay);
  const std::string stored = FileBytes();

  storeFile_ = false;
  Restart(kNow + 10);
  center().CancelAll();
  // The id is 3 although 1 and 2 were given by hand and have just been cancelled: scheduling an
  // explicit id moves the counter past it, and cancelling does not move it back.
  center().ScheduleAfter(Reminder(center().NewNotificationId(), "New", "y"), kDay);
  EXPECT_EQ(Ids(center().Pending()), std::vector<int>{3}) << "the run itself sees its changes";
  EXPECT_EQ(FileBytes(), stored);

  storeFile_ = true;
  Restart(kNow + 20);
  EXPECT_EQ(Ids(center().Pending()), (std::vector<int>{1, 2}));
}

TEST_F(NotificationCenterTest, ATimeThatPassedShowsAsDeliveredOnce) {
  center().RegisterChannel(channel_);
  center().ScheduleAfter(Reminder(1, "one day", "a"), kDay);
  center().ScheduleAfter(Reminder(2, "five days", "b"), 5 * kDay);
  Notification daily = Reminder(3, "daily", "c");
  // Due at 3600, 90000, 176400 and 262800 seconds after kNow. The restart below is at 180000,
  // between the third and the fourth.
  daily.fireTime = kNow + 3600;
  daily.repeatSeconds = kDay;
  center().Schedule(daily);

  // Nothing ran for two days and a bit: the one-day reminder and the daily one's last
  // occurrence were shown; the daily one waits for its next.
  Restart(kNow + 2 * kDay + 7200);
  const std::vector<Notification> delivered = center().Delivered();
  // Ordered by due time, and the daily reminder appears once, with its last occurrence (176400)
  // and not one entry for each day missed.
  ASSERT_EQ(Ids(delivered), (std::vector<int>{1, 3}));
  EXPECT_EQ(delivered[0].fireTime, kNow + kDay);
  EXPECT_EQ(delivered[1].fireTime, kNow + 3600 + 2 * kDay);
  const std::vector<Notification> pending = center().Pending();
  // The daily reminder keeps its id while it is both delivered and pending; its next time, 262800,
  // comes before the five-day one at 432000.
  ASSERT_EQ(Ids(pending), (std::vector<int>{3, 2}));
  EXPECT_EQ(pending[0].fireTime, kNow + 3600 + 3 * kDay);

  // Stored with the next change, and still reported after a cancel-all and another run.
  center().CancelAll();
  // A due time in the past is accepted, not refused. At kNow it is the earliest of the three, so
  // it heads the delivered list after the restart.
  Notification late = Reminder(4, "already due", "d");
  late.fireTime = kNow;
  center().Schedule(late);
  Restart(kNow + 2 * kDay + 7300);
  EXPECT_EQ(Ids(center().Delivered()), (std::vector<int>{4, 1, 3}));
  EXPECT_TRUE(center().Pending().empty());
}

TEST_F(NotificationCenterTest, ADamagedOrForeignFileIsLeftAsItWasAndNamed) {
  const std::string valid = R"({"format": "korvadine.notifications", "version": 1, "nextId": 2, "channels": [],
                                "pending": [], "delivered": []})";
  // Damaged stands for text that does not parse or a schedule with bad contents, Foreign for
  // another format or a newer version. The message must contain `says` as well as the file's path.
  struct Case {
    const char* name;
    std::string text;
    FileProblem problem;
    const char* says;
  } cases[] = {
      {"not JSON", "{\"format\": \"korvadine.notif", FileProblem::Damaged, "not valid JSON"},
      {"empty", "", FileProblem::Damaged, "not valid JSON"},
      {"another program's JSON", R"({"servers": ["a"]})", FileProblem::Foreign, "not a notification schedule"},
      {"a newer schedule", R"({"format": "korvadine.notifications", "version": 2})", FileProblem::Foreign,
       "newer version"},
      {"a broken field",
       R"({"format": "korvadine.notifications", "version": 1, "nextId": 2,
           "channels": [{"id": "c", "name": "C", "importance": "high"}],
           "pending": [{"id": 1, "channel": "c", "title": 7}], "delivered": []})",
       FileProblem::Damaged, "pending[0]"},
      {"a channel nobody registered",
       R"({"format": "korvadine.notifications", "version": 1, "nextId": 2, "channels": [], "delivered": [],
           "pending": [{"id": 1, "fireTime": 1, "repeatSeconds": 0, "channel": "gone", "title": "", "text": "",
                        "ticker": "", "group": "", "smallIcon": "", "smallIconColour": "", "largeIcon": "",
                        "sound": true, "vibration": true, "lights": true, "exact": true, "multiline": true}]})",
       FileProblem::Damaged, "'gone' is not a registered channel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The runtime is stopped before the file is replaced, so the next start is what reads the new
    // text.
    Stop();
    data_.Write(ScheduleFile::kFileName, c.text);
    Restart(kNow);

    ASSERT_TRUE(center().openError().has_value());
    EXPECT_EQ(center().openError()->problem(), c.problem);
    const std::string message = center().openError()->what();
    EXPECT_NE(message.find(File().string()), std::string::npos) << message;
    EXPECT_NE(message.find(c.says), std::string::npos) << message;
    // Reading works and shows an empty schedule; only the calls that would change it throw.
    EXPECT_TRUE(center().Pending().empty());
    EXPECT_THROW(center().RegisterChannel(channel_), NotificationFileError);
    // The channel could not be registered either, yet the file's problem is what gets reported,
    // not the unknown channel.
    EXPECT_THROW(center().Schedule(Reminder(1, "t", "x")), NotificationFileError);
    EXPECT_THROW(center().Cancel(1), NotificationFileError);
    EXPECT_THROW(center().CancelAll(), NotificationFileError);
    // Stopped before the comparison, so a write during shutdown would be caught as well.
    Stop();
    EXPECT_EQ(FileBytes(), c.text);
    // Reading the file directly throws at once, whereas the center starts anyway and keeps the
    // error in openError().
    EXPECT_THROW(ScheduleFile::Read(data_.path()), NotificationFileError);
  }
  // The control: the valid file of the same shape opens.
  Stop();
  data_.Write(ScheduleFile::kFileName, valid);
  Restart(kNow);
  EXPECT_FALSE(center().openError().has_value());
  // The stored nextId is the next id to hand out, not the last one used.
  EXPECT_EQ(center().NewNotificationId(), 2);
}

TEST_F(NotificationCenterTest, AProgrammingErrorIsRefusedAndStoresNothing) {
  center().RegisterChannel(channel_);
  const std::string before = FileBytes();
  Notification unknownChannel = Reminder(1, "t", "x");
  unknownChannel.channelId = "elsewhere";
  Notification negativeRepeat = Reminder(1, "t", "x");
  negativeRepeat.repeatSeconds = -1;
  // The bytes FF FE are not valid UTF-8, so the title cannot be stored as JSON text.
  Notification badText = Reminder(1, "\xff\xfe", "x");
  EXPECT_THROW(center().Schedule(unknownChannel), std::invalid_argument);
  EXPECT_THROW(center().Schedule(Reminder(0, "t", "x")), std::invalid_argument);
  EXPECT_THROW(center().Schedule(negativeRepeat), std::invalid_argument);
  EXPECT_THROW(center().Schedule(badText), std::invalid_argument);
  // NaN compares false with everything, so a plain "less than zero" test would let it through;
  // 1e300 is finite but far beyond what a 64-bit time can hold.
  for (double delay : {-1.0, std::nan(""), 1e300}) {
    EXPECT_THROW(center().ScheduleAfter(Reminder(1, "t", "x"), delay), std::invalid_argument) << delay;
  }
  EXPECT_THROW(center().RegisterChannel(Channel{}), std::invalid_argument);
  EXPECT_TRUE(center().Pending().empty());
  EXPECT_EQ(FileBytes(), before);
}

// Each change is one whole write; a call that changes nothing leaves the file alone. A mark
// appended to the file (JSON allows trailing blanks) survives exactly the calls that write nothing.
TEST_F(NotificationCenterTest, WritesOncePerChangeAndNotAtAllWithoutOne) {
  // Same id as channel_, so it replaces the name and importance instead of adding a second
  // channel.
  const Channel renamed{channel_.id, "Korvadine 2", Importance::Default};
  struct Step {
    const char* what;
    std::function<void(NotificationCenter&)> call;
    bool writes;
  };
  // The steps share one center and build on each other, so their order matters: "register again"
  // writes nothing only because "register" came first. The last step leaves the channel as it is
  // but still writes, for its new reminder.
  const std::vector<Step> steps = {
      {"register", [&](NotificationCenter& c) { c.RegisterChannel(channel_); }, true},
      {"register again", [&](NotificationCenter& c) { c.RegisterChannel(channel_); }, false},
      {"cancel all, nothing pending", [](NotificationCenter& c) { c.CancelAll(); }, false},
      {"schedule", [&](NotificationCenter& c) { c.ScheduleAfter(Reminder(1, "T1", "x"), kDay); }, true},
      {"cancel an unknown id", [](NotificationCenter& c) { EXPECT_FALSE(c.Cancel(99)); }, false},
      {"cancel all", [](NotificationCenter& c) { c.CancelAll(); }, true},
      {"cancel all again", [](NotificationCenter& c) { c.CancelAll(); }, false},
      {"schedule on a changed channel",
       [&](NotificationCenter& c) { c.ScheduleAfter(renamed, Reminder(2, "T2", "y"), kDay); }, true},
      {"schedule on it as it is",
       [&](NotificationCenter& c) { c.ScheduleAfter(renamed, Reminder(3, "T3", "z"), kDay); }, true},
  };
  constexpr const char* kMark = "   \n";
  for (const Step& step : steps) {
    // Before the first step there is no file, and opening for append would create one. The
    // temporary stream closes at the end of the statement, so the mark is on disk before the bytes
    // are read.
    if (std::filesystem::exists(File())) std::ofstream(File(), std::ios::app) << kMark;
    const std::string before = FileBytes();
    step.call(center());
    const std::string after = FileBytes();
    if (step.writes) {
      EXPECT_NE(after, before) << step.what;
      // Different bytes alone could come from text added behind the mark; the mark gone from the
      // end shows the file was written anew.
      EXPECT_FALSE(after.ends_with(kMark)) << step.what;
    } else {
      EXPECT_EQ(after, before) << step.what;
    }
  }
  Restart(kNow);
  EXPECT_EQ(Ids(center().Pending()), (std::vector<int>{2, 3}));
  EXPECT_EQ(center().Channels(), std::vector<Channel>{renamed});
}

// Registering the channel and scheduling on it is one write: refused, it leaves no channel behind.
TEST_F(NotificationCenterTest, ARefusedScheduleOnANewChannelRegistersNothing) {
  // The refusals come from the text, the channel and the delay in turn; the first and third pass a
  // good channel, which must not stay registered.
  EXPECT_THROW(center().ScheduleAfter(channel_, Reminder(1, "\xff\xfe", "x"), kDay), std::invalid_argument);
  EXPECT_THROW(center().ScheduleAfter(Channel{}, Reminder(1, "t", "x"), kDay), std::invalid_argument);
  EXPECT_THROW(center().ScheduleAfter(channel_, Reminder(1, "t", "x"), -1), std::invalid_argument);
  EXPECT_TRUE(center().Channels().empty());
  // The file first appears with a stored change, so its absence shows that none of the refused
  // calls wrote anything.
  EXPECT_FALSE(std::filesystem::exists(File()));

  Notification elsewhere = Reminder(1, "on the given channel", "x");
  // The channel passed to the call wins over the one named in the notification; this id is not
  // registered and would be refused by Schedule.
  elsewhere.channelId = "ignored";
  center().ScheduleAfter(channel_, elsewhere, kDay);
  Restart(kNow);
  ASSERT_EQ(center().Pending().size(), 1u);
  EXPECT_EQ(center().Pending()[0].channelId, channel_.id);
  EXPECT_EQ(center().Pending()[0].fireTime, kNow + kDay);
  EXPECT_EQ(center().Channels(), std::vector<Channel>{channel_});
}

}  // namespace
}  // namespace services::notifications
