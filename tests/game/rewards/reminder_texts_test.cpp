/*
 * Checks the texts of the game's reminder notifications and how they are scheduled and cancelled.
 * The text test steers NotificationInfo through messageIndex, a position kept in the shared
 * instance that moves on with a request. The other two tests send through LocalNotificationManager
 * and read the result back from the runtime's notification center or from the schedule file on
 * disk. Package id, product name and titles are pinned in the fixture's config, and the
 * expectations quote those same strings.
 */
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "game/rewards/local_notification_manager.h"
#include "game/rewards/notification_info.h"
#include "services/notifications/notification_center.h"
#include "tests/common/test_runtime.h"

namespace korvadine::test {
namespace {

namespace notify = services::notifications;

// The shipped settings with the game's titles pinned, so the third reminder's title is known.
class RemindersTest : public RuntimeTest {
 protected:
  engine::RuntimeConfig config() override {
    auto c = RuntimeTest::config();
    c.contentRoot = SourceContentDir();
    c.device.packageId = "com.example.notify";
    c.device.productName = "Notify Product";
    c.settings["build"] = {{"game.title.English", "Title"},
                           {"game.title.ChineseSimplified", "标题"},
                           {"game.title.ChineseTraditional", "標題"},
                           {"game.title.Japanese", "タイトル"},
                           {"game.title.Portuguese", "Título"}};
    return c;
  }
  // A fixed device time makes the due times exact: a repeat of one day falls at 1750000000 + 86400
  // = 1750086400.
  static constexpr std::time_t kNow = 1'750'000'000;
};

TEST_F(RemindersTest, EachLanguageHasItsThreeRemindersThenRepeatsTheLast) {
  struct Row {
    GameLanguage language;
    int index;
    const char* title;
    const char* message;
    const char* ticker;
  };
  // Titles, messages and tickers are compared character for character, so padding spaces and
  // full-width exclamation marks count. The last row asks for index 7, beyond the three texts, and
  // expects the same strings as index 2.
  const Row rows[] = {
      {GameLanguage::English, 0, " Daily Reward！ ",
       " There are many free weapons in the daily sign-in waiting for you! ", " Come back and have fun!"},
      {GameLanguage::English, 2, " Title ", " Come back to fight, other comrades are waiting for your support! ",
       " Come back and have fun!"},
      {GameLanguage::ChineseSimplified, 1, " 免费抽奖！ ", " 免费抽奖再次刷新，许多大奖等着您！ 快来吧！ ",
       " Come back and have fun!"},
      {GameLanguage::ChineseSimplified, 2, "标题！", " 快回来战斗吧，其他战友在等待你的支援！！ ",
       " Come back and have fun!"},
      {GameLanguage::ChineseTraditional, 0, " 每日簽到！ ", " 每日簽到中有許多免費武器在等您哦！ ",
       "Come back and have fun!"},
      {GameLanguage::ChineseTraditional, 2, "標題！", " 快回來戰鬥吧，其他戰友在等待你的支援！！ ",
       "Come back and have fun!"},
      {GameLanguage::Japanese, 2, "  タイトル  ", "  他の仲間があなたのサポートを待っています！ ！ ",
       "Come back and have fun!"},
      {GameLanguage::Portuguese, 1, " Sorteio grátis！ ",
       " O sorteio gratuito é atualizado novamente, há muitos grandes prêmios esperando por você! venha aqui agora! ",
       "Come back and have fun!"},
      {GameLanguage::Portuguese, 2, " Título ",
       " Volte para a luta, outros camaradas estão esperando pelo seu apoio! ! ", "Come back and have fun!"},
      {GameLanguage::Portuguese, 7, " Título ",
       " Volte para a luta, outros camaradas estão esperando pelo seu apoio! ! ", "Come back and have fun!"},
  };
  NotificationInfo& texts = *NotificationInfo::GetInstance();
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(ToString(r.language)) + " " + std::to_string(r.index));
    // Set before each request, because the request itself changes it and the rows don't ask for
    // consecutive indexes.
    texts.messageIndex = r.index;
    const Info info = texts.GetNotificationInfo(r.language);
    EXPECT_EQ(info.title, r.title);
    EXPECT_EQ(info.message, r.message);
    EXPECT_EQ(info.ticker, r.ticker);
    // The index is not held at the last text: after a request at 7 it reads 8.
    EXPECT_EQ(texts.messageIndex, r.index + 1);
    EXPECT_EQ(texts._littleInfo.title, info.title);
  }

  texts.messageIndex = 0;
  // The cast makes a language value that none of the rows uses. It gets one fallback text, whose
  // title and ticker are the same string.
  const Info other = texts.GetNotificationInfo(static_cast<GameLanguage>(9));
  EXPECT_EQ(other.title, "Come back and have fun!");
  EXPECT_EQ(other.ticker, "Come back and have fun!");
  EXPECT_EQ(other.message, "You haven't played one day, waiting for you!");
  EXPECT_EQ(texts.messageIndex, 1) << "advances for any language";
}

TEST_F(RemindersTest, ScheduledNotificationCarriesTheAppsLookOnItsChannel) {
  // Must precede the sends, since due times are counted from the device clock.
  rt().device().SetNow(kNow);
  LocalNotificationManager& manager = LocalNotificationManager::Instance();
  const Info info{"tick", "head", "body"};
  const int once = manager.SendCustomSchedule(info, 30);
  const int repeated = manager.SendCustomScheduleRepeated(info);
  const int multiline = manager.ScheduleMultiline(info);
  // A real id is above zero; zero is what a send that could not be scheduled returns.
  EXPECT_GT(once, 0);
  EXPECT_NE(once, repeated);
  EXPECT_NE(repeated, multiline);

  struct Due {
    int id;
    std::int64_t fireTime;
    std::int64_t repeatSeconds;
  };
  // Listed by due time, not by order of sending: the multiline one is sent last but comes first at
  // 5 s, then 30 s, then a day.
  const Due dues[] = {{multiline, kNow + 5, 0}, {once, kNow + 30, 0}, {repeated, kNow + 86400, 86400}};
  const auto pending = notify::NotificationCenter::Of(rt()).Pending();
  // Stops the test on a wrong count, as the loop below indexes three entries.
  ASSERT_EQ(pending.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const notify::Notification& n = pending[i];
    EXPECT_EQ(n.id, dues[i].id);
    EXPECT_EQ(n.fireTime, dues[i].fireTime);
    EXPECT_EQ(n.repeatSeconds, dues[i].repeatSeconds);
    EXPECT_EQ(n.title, "head");
    EXPECT_EQ(n.text, "body");
    EXPECT_EQ(n.ticker, "tick");
    EXPECT_EQ(n.channelId, "com.example.notify");
    EXPECT_EQ(n.group, "Notify Product");
    EXPECT_TRUE(n.sound && n.vibration && n.lights && n.exact && n.multiline);
    EXPECT_EQ(n.smallIcon, "icon_bell");
    EXPECT_EQ(n.smallIconColour, "#FFFFFF");
    EXPECT_EQ(n.largeIcon, "app_icon");
  }
  // Three sends leave a single channel, named after the app.
  EXPECT_EQ(notify::NotificationCenter::Of(rt()).Channels(),
            (std::vector<notify::Channel>{{"com.example.notify", "Notify Product", notify::Importance::High}}));

  manager.CancelAllNotifications();
  EXPECT_TRUE(notify::NotificationCenter::Of(rt()).Pending().empty());
}

TEST_F(RemindersTest, ADamagedScheduleFileIsLeftAloneAndThePlayGoesOn) {
  const std::filesystem::path file = data_.path() / notify::ScheduleFile::kFileName;
  {
    // The inner scope closes the stream, so the text is on disk before the runtime starts.
    std::ofstream out(file);
    out << "not a schedule";
  }
  Start();
  LocalNotificationManager& manager = LocalNotificationManager::Instance();
  EXPECT_EQ(manager.SendCustomSchedule(Info{}, 60), 0);
  EXPECT_NO_THROW(manager.CancelAllNotifications());
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  // Neither the refused send nor the cancel has rewritten the file.
  EXPECT_EQ(text.str(), "not a schedule");
}

}  // namespace
}  // namespace korvadine::test
