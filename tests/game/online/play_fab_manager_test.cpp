/*
 * Drives the online component through whole game runs against a local backend: login, the fetches
 * that follow it, display names, head icons, leaderboards, analytics events and avatar pictures.
 * PlayFabManagerTest starts the shipped content with backend settings a test can swap; requests
 * are answered over later frames, so tests step frames before they look at the manager, the
 * archive, the raised events or the backend. Ask and BackendStatistic show what the backend itself
 * holds, apart from the manager's own state. PlayFabTitleDataTest starts from a seed with title
 * data of its own instead.
 */
#include "game/online/play_fab_manager.h"

#include <chrono>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/asset.h"
#include "engine/runtime.h"
#include "game/core/analytics.h"
#include "game/core/archive_data.h"
#include "game/core/event_dispatcher.h"
#include "game/core/online_reports.h"
#include "game/core/resource_manager.h"
#include "game/ui/menu_hooks.h"
#include "services/backend/backend_client.h"
#include "services/backend/backend_seed.h"
#include "services/backend/backend_service.h"
#include "services/backend/sqlite_backend_storage.h"
#include "tests/common/event_watcher.h"
#include "tests/game/shipped_content_test.h"
#include "tests/services/web/picture_server.h"

namespace korvadine {
namespace {

namespace backend = services::backend;

// Gives a reply an owner whose lifetime a test controls; an answer for a destroyed owner is
// dropped.
class ReplyAsker : public engine::Component {};

class PlayFabManagerTest : public test::ShippedContentTest {
 protected:
  engine::RuntimeConfig config() override {
    auto c = ShippedContentTest::config();
    c.settings["backend"] = backendSettings_;
    return c;
  }
  // Replaces the settings as a whole: the default country is gone unless the caller names it
  // again.
  void StartWith(nlohmann::json settings) {
    backendSettings_ = std::move(settings);
    Start();
  }
  ArchiveData& archive() { return *ArchiveData::GetInstance(); }
  backend::BackendClient& client() { return backend::BackendClient::Of(rt()); }

  // send is handed a reply tied to a fresh owner and makes one client call with it; up to 10
  // frames are stepped for the answer. An owner of its own keeps the request independent of the
  // manager, which may already be destroyed.
  template <class T, class Send>
  backend::Result<T> Ask(Send send) {
    ReplyAsker* asker = rt().CreateGameObject("Asker")->AddComponent<ReplyAsker>();
    std::optional<backend::Result<T>> got;
    send(backend::BackendReply<T>(*asker, [&got](backend::Result<T> r) { got = std::move(r); }));
    for (int i = 0; i < 10 && !got; ++i) Frames(1);
    // Destroyed before the throw, since the callback writes into the local got and a late answer
    // must not find it gone.
    rt().Destroy(&asker->gameObject());
    if (!got) throw std::runtime_error("no backend answer");
    return std::move(*got);
  }
  // The backend's value of a statistic for this player; none when nothing was ever sent.
  std::optional<std::int64_t> BackendStatistic(const std::string& name, const std::string& playerId) {
    backend::GetLeaderboardAroundPlayerRequest request{name, playerId, 1};
    auto r = Ask<backend::LeaderboardResult>(
        [&](auto reply) { client().GetLeaderboardAroundPlayer(request, std::move(reply)); });
    // A page around a player without a value can be empty or show somebody else, so the id is
    // compared before the value is believed.
    if (!r.ok() || r.value->leaderboard.empty() || r.value->leaderboard.front().playFabId != playerId)
      return std::nullopt;
    return r.value->leaderboard.front().statValue;
  }
  PlayFabManager* AddManager() { return rt().CreateGameObject("PlayFabManager")->AddComponent<PlayFabManager>(); }
  PlayFabManager* RunManager() {
    PlayFabManager* manager = AddManager();
    Frames(20);
    return manager;
  }
  int ErrorsStartingWith(const std::string& text) const {
    int n = 0;
    for (const auto& line : runtime_->log().recent()) {
      // && binds tighter than +=, so a line adds 1 when it is an error and starts with text; rfind
      // with start 0 matches at the beginning alone.
      n += line.level == engine::LogLevel::Error && line.text.rfind(text, 0) == 0;
    }
    return n;
  }

  // Ends up as the player's own country code after login, which the first test checks.
  nlohmann::json backendSettings_ = {{"country", "BR"}};
};

TEST_F(PlayFabManagerTest, LoginFetchesProfileRecordAndTitleData) {
  test::EventWatcher events;
  events.Watch(EventStringEnum::OnPlayFabLoginSuccess);
  events.Watch(EventStringEnum::OnHighlyRecommentedDataDownload);
  events.Watch(EventStringEnum::OnSelfInfoChanged);
  PlayFabManager* manager = AddManager();
  EXPECT_EQ(PlayFabManager::instance.get(), manager);
  EXPECT_EQ(manager->GetSelfPlayFabId(), "null");
  Frames(20);

  ASSERT_TRUE(manager->IsLoginedPlayFab());
  const std::string id = manager->GetSelfPlayFabId();
  EXPECT_NE(id, "null");
  EXPECT_EQ(events.Count(EventStringEnum::OnPlayFabLoginSuccess), 1u);
  // A new account has no name: one is made up and pushed, and a head icon drawn.
  EXPECT_TRUE(std::regex_match(archive().GetSelfName(), std::regex("Player[0-9]{4,5}")));
  EXPECT_EQ(manager->GetSelfDisPlayName(), archive().GetSelfName());
  const int heads = static_cast<int>(ResourceManager::GetInstance()->GetHeadSprites().size());
  // Icon indexes count from 1 up to the number of sprites; 0 stands for none stored.
  EXPECT_GE(archive().GetSelfHeadSpriteIndex(), 1);
  EXPECT_LE(archive().GetSelfHeadSpriteIndex(), heads);
  EXPECT_EQ(archive().GetSelfCountryCode(), "BR");
  EXPECT_GE(events.Count(EventStringEnum::OnSelfInfoChanged), 3u);
  // Asked of the backend, because the archive would show the made-up name even if the push had
  // failed.
  const auto profile = Ask<backend::PlayerProfile>([&](auto r) {
    client().GetPlayerProfile({id, true, true}, std::move(r));
  });
  ASSERT_TRUE(profile.ok());
  EXPECT_EQ(profile.value->displayName, archive().GetSelfName());
  // The cloud record was read (none yet) and the first one written.
  EXPECT_TRUE(manager->isFirstDownDownData);
  // No record existed and the local version was 0, so the first upload is version 1.
  EXPECT_EQ(manager->playfabDataSavedVersion, 1);
  // Title data of the shipped backend seed.
  EXPECT_TRUE(manager->isHighlyRecommentedDataAlreadyDownload);
  EXPECT_EQ(manager->showInterval, 1);
  EXPECT_EQ(events.Count(EventStringEnum::OnHighlyRecommentedDataDownload), 1u);
  EXPECT_TRUE(rt().log().enabled()) << "the shipped title data keeps the log on";

  // The next start keeps the stored name.
  const std::string name = archive().GetSelfName();
  Start();
  RunManager();
  EXPECT_EQ(archive().GetSelfName(), name);
}

TEST_F(PlayFabManagerTest, AFailedLoginLeavesTheGameOffline) {
  StartWith({{"LoginWithCustomId.failure", 1}});
  // Set after StartWith, whose restart gives the test its archive, and before the manager that
  // works with these values.
  archive().SetSelfName("Local Hero");
  archive().SetKillNum(50);
  test::EventWatcher events;
  events.Watch(EventStringEnum::OnPlayFabLoginSuccess);
  events.Watch(EventStringEnum::OnSelfInfoChanged);
  PlayFabManager* manager = RunManager();

  EXPECT_FALSE(manager->IsLoginedPlayFab());
  EXPECT_EQ(manager->GetSelfPlayFabId(), "null");
  EXPECT_EQ(manager->GetSelfDisPlayName(), "Local Hero");
  EXPECT_EQ(events.Count(EventStringEnum::OnPlayFabLoginSuccess), 0u);
  EXPECT_EQ(events.Count(EventStringEnum::OnSelfInfoChanged), 0u);
  EXPECT_FALSE(manager->isFirstDownDownData);
  // One line and not more: the failed login is not tried again within these 20 frames.
  EXPECT_EQ(ErrorsStartingWith("PlayFab Error CallBack 1009 request Error Des: "), 1);
  // Play goes on: totals are counted locally, nothing waits for the backend.
  manager->UpdateCurrentGameLeaderboard(7, LeaderBoardType::Kill);
  EXPECT_EQ(archive().GetKillNum(), 57);
  manager->DownloadGlobalKillLeaderBoard();
  Frames(10);
  EXPECT_TRUE(manager->GetKillLeaderBoardInfoList().empty());
  // Offline, the download leaves its flags as before: the page is still wanted and nothing is
  // marked as in flight, so a later call is not blocked by one that got nowhere.
  EXPECT_TRUE(manager->isNeedDownLoadGlobaKillLeaderboard);
  EXPECT_FALSE(manager->isDownLoadingGlobalKillLeaderBoard);
}

TEST_F(PlayFabManagerTest, DisplayNamesAreNormalisedBeforeTheBackendAnswers) {
  PlayFabManager* manager = RunManager();
  // Three rules meet here: an empty name becomes Guest, a name under 3 letters gets three spaces
  // appended, and one over 24 letters is cut to 24. Letters are counted, not bytes: 30 of the
  // two-byte é take 60 bytes and are cut to 48, and a single é still counts as one letter.
  const std::string thirtyAscii(30, 'n');
  std::string thirtyWide;
  for (int i = 0; i < 30; ++i) thirtyWide += "\xC3\xA9";  // "é", two bytes each
  std::string expectedWide;
  for (int i = 0; i < 24; ++i) expectedWide += "\xC3\xA9";
  const struct {
    const char* name;
    std::string given;
    std::string stored;
  } cases[] = {
      {"empty", "", "Guest"},
      {"two letters", "ab", "ab   "},
      {"one wide letter", "\xC3\xA9", "\xC3\xA9   "},
      {"three letters", "abc", "abc"},
      {"thirty letters", thirtyAscii, std::string(24, 'n')},
      {"thirty wide letters", thirtyWide, expectedWide},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    manager->UpdateDisplayName(c.given, false);
    // Read before a frame has run, so this is the local rule at work and not the backend's answer.
    EXPECT_EQ(archive().GetSelfName(), c.stored);
    EXPECT_EQ(manager->selfDisPlayName, c.stored);
    Frames(3);
  }
  // The current name again, not forced: nothing happens.
  manager->UpdateDisplayName("Sniper One", true);
  Frames(3);
  EXPECT_EQ(archive().GetSelfName(), "Sniper One");
  test::EventWatcher events;
  events.Watch(EventStringEnum::OnSelfInfoChanged);
  manager->UpdateDisplayName("Sniper One", false);
  Frames(3);
  EXPECT_EQ(events.Count(EventStringEnum::OnSelfInfoChanged), 0u);
}

TEST_F(PlayFabManagerTest, HeadIconIndexIsDrawnOnlyWhenNoneIsStored) {
  PlayFabManager* manager = AddManager();  // not started: no login traffic
  archive().SetSelfHeadSpriteIndex(3);
  test::EventWatcher events;
  events.Watch(EventStringEnum::OnSelfInfoChanged);
  // false returns the stored index quietly; true returns the same index and raises
  // OnSelfInfoChanged as well.
  EXPECT_EQ(manager->GetHeadIconIndex(false), 3);
  EXPECT_EQ(events.Count(EventStringEnum::OnSelfInfoChanged), 0u);
  EXPECT_EQ(manager->GetHeadIconIndex(true), 3);
  EXPECT_EQ(events.Count(EventStringEnum::OnSelfInfoChanged), 1u);

  // 0 means no icon is stored. Even with false an index is then drawn, saved and announced, which
  // makes the second event.
  archive().SetSelfHeadSpriteIndex(0);
  const int drawn = manager->GetHeadIconIndex(false);
  EXPECT_GE(drawn, 1);
  EXPECT_LE(drawn, static_cast<int>(ResourceManager::GetInstance()->GetHeadSprites().size()));
  EXPECT_EQ(archive().GetSelfHeadSpriteIndex(), drawn);
  EXPECT_EQ(events.Count(EventStringEnum::OnSelfInfoChanged), 2u);
}

TEST_F(PlayFabManagerTest, StatisticsCarryTheLifetimeTotal) {
  PlayFabManager* manager = RunManager();
  const std::string id = manager->GetSelfPlayFabId();
  // Puts 50 earlier kills in the archive, so the sent 57 can be told from the match's own 7.
  archive().SetKillNum(50);
  manager->UpdateCurrentGameLeaderboard(7, LeaderBoardType::Kill);
  manager->UpdateCurrentGameLeaderboard(0, LeaderBoardType::HeadShot);  // no change: nothing sent
  manager->UpdateCurrentGameLeaderboard(5, LeaderBoardType::Null);
  Frames(5);
  EXPECT_EQ(archive().GetKillNum(), 57);
  EXPECT_EQ(BackendStatistic("GlobalKillLeaderboard_MaxNum_2", id), 57);
  // Adding 0 leaves the lifetime total alone, and the backend has no entry rather than one with
  // value 0.
  EXPECT_FALSE(BackendStatistic("GlobalHeadShotLeaderboard_MaxNum_2", id));
  EXPECT_EQ(archive().GetHeadshotNum(), 0);
}

TEST_F(PlayFabManagerTest, APageIsFetchedOnceAndCachedWithoutDuplicates) {
  PlayFabManager* manager = RunManager();
  // Puts this player on the board, so the fetched list cannot be empty.
  manager->UpdateCurrentGameLeaderboard(3, LeaderBoardType::Defuse);
  Frames(5);
  test::EventWatcher events;
  events.Watch(EventStringEnum::OnPlayFabLeaderBoardChanged);
  manager->DownloadGlobalDefuseLeaderBoard();
  manager->DownloadGlobalDefuseLeaderBoard();  // in flight: not asked again
  EXPECT_TRUE(manager->isDownLoadingGlobalDefuseLeaderBorad);
  Frames(5);
  // Two calls, one event: the second was stopped by the in-flight flag, which is cleared together
  // with the need flag once the page is in.
  EXPECT_EQ(events.Count(EventStringEnum::OnPlayFabLeaderBoardChanged), 1u);
  EXPECT_FALSE(manager->isDownLoadingGlobalDefuseLeaderBorad);
  EXPECT_FALSE(manager->isNeedDownLoadGlobalDefuseDeaderboard);
  const auto list = manager->GetDefuseLeaderBoardInfoList();
  ASSERT_FALSE(list.empty());
  EXPECT_LE(list.size(), 100u);
  std::set<std::string> ids;
  for (std::size_t i = 0; i < list.size(); ++i) {
    // insert reports false in second for an id already seen, which is how a repeated player would
    // show.
    EXPECT_TRUE(ids.insert(list[i].playFabId).second);
    EXPECT_LE(list[i]._rank, 100);
    EXPECT_FALSE(list[i].displayName.empty());
  }
  EXPECT_TRUE(manager->GetHeadShotLeadboardInfoList().empty());

  // A page result with a repeated player and one past rank 100.
  backend::LeaderboardResult page;
  // The first number is a position counted from 0, so the rank is one more: 0 gives rank 1, and
  // 100 gives 101, past the limit. Of the two AAA entries the first is kept, which leaves one.
  page.leaderboard = {
      {0, 9, "AAA", std::nullopt, "", {}}, {1, 8, "AAA", "Again", "", {}}, {100, 1, "BBB", "Late", "", {}}};
  manager->ClearLeaderBoardInfo(LeaderBoardType::HeadShot);
  manager->GetPlayerLeaderBoardResult(page, "GlobalHeadShotLeaderboard_MaxNum_2");
  const auto headShots = manager->GetHeadShotLeadboardInfoList();
  ASSERT_EQ(headShots.size(), 1u);
  EXPECT_EQ(headShots[0].displayName, "AAA");  // no name: the id
  EXPECT_EQ(headShots[0].countryCode, "UnKnown");
  EXPECT_EQ(headShots[0]._rank, 1);
  manager->ClearLeaderBoardInfo(LeaderBoardType::Defuse);
  EXPECT_TRUE(manager->GetDefuseLeaderBoardInfoList().empty());
}

TEST_F(PlayFabManagerTest, OwnRanksArriveAfterLogin) {
  // A first run puts the player on the kill board; the next login reads the own rank.
  PlayFabManager* first = RunManager();
  first->UpdateCurrentGameLeaderboard(12, LeaderBoardType::Kill);
  // The total has to reach the backend before the restart, or the next login would find no rank.
  Frames(5);
  Start();
  PlayFabManager* manager = RunManager();
  const PlayFabPlayerInfo* kill = manager->GetSelfKillRankInfo();
  ASSERT_NE(kill, nullptr);
  EXPECT_EQ(kill->_maxRankItemCount, 12);
  EXPECT_GE(kill->_rank, 1);
  EXPECT_EQ(kill->playFabId, manager->GetSelfPlayFabId());
  EXPECT_EQ(kill->displayName, archive().GetSelfName());
  // No headshot total was sent, so there is no rank to show and the pointer stays null.
  EXPECT_EQ(manager->GetSelfHeadShotRankInfo(), nullptr);
}

TEST_F(PlayFabManagerTest, TheSeamsReachTheBackendOnlyWhileTheManagerExists) {
  PlayFabManager* manager = RunManager();
  ASSERT_TRUE(client().IsClientLoggedIn());
  const std::string id = manager->GetSelfPlayFabId();
  // Taken after the login's own upload, so the +1 below comes from ReportLocalDataVersion.
  const int version = archive().GetLocalSavedVersion();

  OnlineReports::ReportLeaderboard(4, LeaderBoardType::HeadShot);
  OnlineReports::ReportLocalDataVersion();
  AnalyticsSink::Send("");
  Frames(5);
  EXPECT_EQ(archive().GetHeadshotNum(), 4);
  EXPECT_EQ(BackendStatistic("GlobalHeadShotLeaderboard_MaxNum_2", id), 4);
  EXPECT_EQ(archive().GetLocalSavedVersion(), version + 1);
  ASSERT_NE(MenuBackKeyHooks::InstalledBackend(), nullptr);

  rt().Destroy(&manager->gameObject());
  Frames(1);
  EXPECT_FALSE(PlayFabManager::instance);
  // The same calls again must have no effect: headshots stay 4 instead of 8, the version does not
  // move, and even the clearing call through the menu hook leaves the login alone. The hook object
  // itself is still installed, so it must cope with a manager that is gone.
  OnlineReports::ReportLeaderboard(4, LeaderBoardType::HeadShot);
  OnlineReports::ReportLocalDataVersion();
  MenuBackKeyHooks::InstalledBackend()->ClearPlayFabData();
  Frames(5);
  EXPECT_EQ(archive().GetHeadshotNum(), 4);
  EXPECT_EQ(archive().GetLocalSavedVersion(), version + 1);
  EXPECT_TRUE(client().IsClientLoggedIn());
  EXPECT_EQ(BackendStatistic("GlobalHeadShotLeaderboard_MaxNum_2", id), 4);
}

TEST_F(PlayFabManagerTest, AReadForAnotherComponentReachesItOnlyWhileItExists) {
  StartWith({{"GetUserData.latency", 0.2}});  // the asker is gone well before the answer
  PlayFabManager* manager = RunManager();
  const std::string id = manager->GetSelfPlayFabId();
  engine::GameObject* stays = rt().CreateGameObject("Stays");
  engine::GameObject* goes = rt().CreateGameObject("Goes");
  std::optional<std::string> heardName;
  int goneCalls = 0;
  // Two owners, two reads: the profile goes to a component that stays, the user data to one
  // destroyed before a frame has run. Both callbacks write to locals of this test.
  manager->GetPlayerProfileInfo(id, PlayFabManager::ProfileCallBack(*stays->AddComponent<ReplyAsker>(),
                                                                    [&](bool ok, const backend::PlayerProfile* p) {
                                                                      // Leaves the callback on failure, so p is not
                                                                      // dereferenced without a profile.
                                                                      ASSERT_TRUE(ok);
                                                                      heardName = p->displayName.value_or("");
                                                                    }));
  manager->ClientGetUserData(
      id, PlayFabManager::UserDataCallBack(*goes->AddComponent<ReplyAsker>(),
                                           [&](bool, const backend::UserDataResult*) { ++goneCalls; }));
  rt().Destroy(goes);
  Frames(30);
  EXPECT_EQ(heardName, archive().GetSelfName());
  EXPECT_EQ(goneCalls, 0);
}

TEST_F(PlayFabManagerTest, TheBackKeyForgetsTheLogin) {
  test::EventWatcher events;
  events.Watch(EventStringEnum::OnPlayFabLoginSuccess);
  PlayFabManager* manager = RunManager();
  MenuBackKeyHooks::InstalledBackend()->ClearPlayFabData();
  EXPECT_FALSE(client().IsClientLoggedIn());
  EXPECT_TRUE(manager->IsLoginedPlayFab());  // the component's own state stays
  // A request without a ticket is refused, and that is no reason to log in again.
  manager->GetSelfData();
  Frames(20);
  EXPECT_EQ(ErrorsStartingWith("PlayFab Error CallBack 1001"), 1);
  // The same 1001 leads to a new login in the test below. Here the client holds no ticket that
  // could have been refused, so the count stays 1.
  EXPECT_EQ(events.Count(EventStringEnum::OnPlayFabLoginSuccess), 1u);
  EXPECT_FALSE(client().IsClientLoggedIn());
}

// A session ended elsewhere (a login on another device that logs the others out, or a ticket past
// its lifetime) answers NotAuthenticated; the game then logs in again by itself, once for all the
// requests the old ticket failed.
TEST_F(PlayFabManagerTest, ARefusedSessionTicketLogsInAgain) {
  test::EventWatcher events;
  events.Watch(EventStringEnum::OnPlayFabLoginSuccess);
  PlayFabManager* manager = RunManager();
  ASSERT_TRUE(manager->IsLoginedPlayFab());
  const std::string id = manager->GetSelfPlayFabId();
  {
    // A second backend over the game's database file; the block closes it once it has done its
    // part.
    backend::BackendService elsewhere(std::make_unique<backend::SqliteBackendStorage>(
                                          rt().config().dataFolder / backend::BackendSettings::kDatabaseFile),
                                      backend::LoadSeedFromContent(rt().config().contentRoot));
    // logOutOtherSessions ends the game's session in the database, while the game's client goes on
    // holding the old ticket.
    const backend::Answer takeOver =
        elsewhere.Handle(backend::Operation::LoginWithCustomId, "",
                         {{"customId", rt().device().facts().uniqueId}, {"logOutOtherSessions", true}});
    ASSERT_FALSE(takeOver.error) << takeOver.error->GenerateErrorReport();
  }
  // Asks the client directly, so the error comes back to the test instead of going to the manager.
  const auto profile = [&] {
    return Ask<backend::PlayerProfile>([&](auto r) { client().GetPlayerProfile({id, true, true}, std::move(r)); });
  };
  const auto refused = profile();
  ASSERT_TRUE(refused.error);
  EXPECT_EQ(refused.error->code, backend::ErrorCode::NotAuthenticated);

  // Several of the game's requests fail on the old ticket at once.
  manager->GetSelfData();
  manager->DownloadGlobalKillLeaderBoard();
  manager->GetPlayerProfileInfo(id);
  Frames(20);
  EXPECT_GE(ErrorsStartingWith("PlayFab Error CallBack 1001"), 3);
  // 2 is the first login plus one more: three failed requests share a single new login.
  EXPECT_EQ(events.Count(EventStringEnum::OnPlayFabLoginSuccess), 2u);
  EXPECT_TRUE(manager->IsLoginedPlayFab());
  EXPECT_EQ(manager->GetSelfPlayFabId(), id);
  const auto again = profile();
  ASSERT_TRUE(again.ok()) << again.error->GenerateErrorReport();
  EXPECT_EQ(again.value->playerId, id);
}

// Progress made after the login's merge goes up at the next scene change, not only at the next start.
TEST_F(PlayFabManagerTest, ASceneChangeUploadsProgressTheCloudHasNotSeen) {
  PlayFabManager* manager = AddManager();
  // Must come before the first LoadScene, which would otherwise take the manager with the old
  // scene.
  rt().DontDestroyOnLoad(&manager->gameObject());  // kept across scenes, as on the boot object
  Frames(20);
  ASSERT_TRUE(manager->isFirstDownDownData);
  const std::string id = manager->GetSelfPlayFabId();
  // Reads with the manager's login left in place instead of logging in and out around the read, so
  // later uploads are not disturbed. It throws because ASSERT cannot be used in a function that
  // returns a value.
  const auto cloud = [&] {
    auto r = Ask<backend::UserDataResult>([&](auto reply) { client().GetUserData({id}, std::move(reply)); });
    if (!r.ok()) throw std::runtime_error(r.error->GenerateErrorReport());
    return nlohmann::json::parse(r.value->data.at("QXPlayerData_2").value);
  };
  const int first = cloud()["SavedDataVersion"];

  rt().LoadScene("Start");  // nothing new: nothing sent
  Frames(5);
  EXPECT_EQ(cloud()["SavedDataVersion"], first);

  // UseMoney takes an amount to spend, so -700 adds 700.
  archive().UseMoney(-700, true);  // coins earned
  // Read after UseMoney and before the scene change, since the upload itself counts the version up
  // by one more.
  const int local = archive().GetLocalSavedVersion();
  rt().LoadScene("Start");
  Frames(5);
  const nlohmann::json record = cloud();
  EXPECT_EQ(record["PlayerMoney"], archive().GetPlayerMoney());
  EXPECT_EQ(record["SavedDataVersion"], local + 1);
  EXPECT_EQ(manager->playfabDataSavedVersion, local + 1);
}

// The analytics hook forwards names to the backend while logged in; the game hears nothing of it.
TEST_F(PlayFabManagerTest, AnalyticsNamesBecomePlayerEventsWhileLoggedIn) {
  PlayFabManager* manager = RunManager();
  const std::string id = manager->GetSelfPlayFabId();
  test::EventWatcher events;
  events.Watch(EventStringEnum::OnSelfInfoChanged);
  events.Watch(EventStringEnum::OnPlayFabLeaderBoardChanged);
  // Opens the backend's database directly, so it can still read after the client has lost its
  // login.
  const auto stored = [&] {
    backend::SqliteBackendStorage storage(data_.path() / backend::BackendSettings::kDatabaseFile);
    std::vector<std::string> names;
    storage.Transaction([&] {
      for (const auto& e : storage.PlayerEvents(id, 10)) names.push_back(e.name);
    });
    return names;
  };

  AnalyticsSink::Send("Event_WatchRewardVideoAds_Settlement");
  AnalyticsSink::Send("");
  Frames(5);
  EXPECT_EQ(stored(), std::vector<std::string>{"Event_WatchRewardVideoAds_Settlement"});
  // A name the backend refuses is logged, not retried.
  AnalyticsSink::Send("Event With Spaces");
  Frames(5);
  EXPECT_EQ(ErrorsStartingWith("PlayFab Error CallBack"), 1);

  // Without a login the next name does not reach the backend, whose list stays at one event.
  client().ForgetAllCredentials();
  AnalyticsSink::Send("Event_Play_Challenge_Start");
  Frames(5);
  EXPECT_EQ(stored().size(), 1u);
  EXPECT_EQ(events.Count(EventStringEnum::OnSelfInfoChanged), 0u);
  EXPECT_EQ(events.Count(EventStringEnum::OnPlayFabLeaderBoardChanged), 0u);
}

// Every name of the analytics table, as stored, reaches the backend through the sink.
TEST_F(PlayFabManagerTest, EveryAnalyticsNameOfTheTableBecomesAPlayerEvent) {
  struct Case {
    std::string_view member;
    const char* name;
  };
  // Holds each constant beside its literal text, so renaming an event in Analytics fails here even
  // if sending still works.
  const Case table[] = {
      {Analytics::watchRewardVideoAds, "Event_WatchRewardVideoAds"},
      {Analytics::watchVideoAdsSuccess, "Event_WatchVideoAdsSuccess"},
      {Analytics::playMapLevel, "Event_PlayMapLevel"},
      {Analytics::playMapLevelSuccess, "Event_PlayMapLevelSuccess"},
      {Analytics::unlockMapLevelPlane, "Event_Unlock_MapLevelPlane"},
      {Analytics::startPlayMapEvent, "Event_Start_Play_Map_"},
      {Analytics::endPlayMapEvent, "Event_GameEnd_Play_Map_"},
      {Analytics::revivalSuccess, "Event_Game_WatchAds_Revival_Success"},
      {Analytics::playChallengeStart, "Event_Play_Challenge_Start"},
      {Analytics::playChallengeSuccess, "Event_Play_Challenge_Success"},
  };
  PlayFabManager* manager = RunManager();
  const std::string id = manager->GetSelfPlayFabId();
  // A multiset ignores the order of arrival but keeps repeats, so an event stored twice would not
  // pass unnoticed.
  std::multiset<std::string> expected;
  for (const Case& c : table) {
    EXPECT_EQ(c.member, c.name);
    AnalyticsSink::Send(c.member);
    expected.insert(c.name);
  }
  Frames(5);
  backend::SqliteBackendStorage storage(data_.path() / backend::BackendSettings::kDatabaseFile);
  std::multiset<std::string> stored;
  storage.Transaction([&] {
    for (const auto& e : storage.PlayerEvents(id, 20)) stored.insert(e.name);
  });
  EXPECT_EQ(stored, expected);
  EXPECT_EQ(ErrorsStartingWith("PlayFab Error CallBack"), 0);
}

// Gives answers that are already on their way every chance to show.
void SettleWebAnswers(engine::Runtime& runtime) {
  // The pictures come from a server in wall-clock time, which stepping alone may hardly use up;
  // the sleeps add at least 50 ms in all.
  for (int i = 0; i < 50; ++i) {
    runtime.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Avatar pictures arrive after the page, into the cached entry of the board that holds the player.
TEST_F(PlayFabManagerTest, AnAvatarThatArrivesBecomesTheEntrysSprite) {
  test::PictureServer server;
  server.Serve("/sapper.png", test::PngBytes(4, 3, {200, 10, 10, 255}));
  PlayFabManager* manager = RunManager();
  test::EventWatcher events;
  events.Watch(EventStringEnum::OnLeaderboardPlayerInfoChanged);
  backend::LeaderboardResult page;
  // Three outcomes side by side: a picture that is served, one the server does not have, and an
  // entry without an address.
  page.leaderboard = {
      {0, 9, "SAPPER", "Sapper", server.Url("/sapper.png"), {}},
      {1, 7, "MISSING", "Missing", server.Url("/missing.png"), {}},
      {2, 1, "NONE", "None", "", {}},
  };
  manager->GetPlayerLeaderBoardResult(page, "GlobalDefuseLeaderBoard_2");
  ASSERT_EQ(manager->GetDefuseLeaderBoardInfoList().size(), 3u);
  EXPECT_EQ(manager->GetDefuseLeaderBoardInfoList()[0].playerHeadSprite, nullptr) << "fetched in the background";

  // Waits for the good picture's event and for the request of the missing one. A hit says that the
  // request arrived, but its answer may still be under way, hence the settling after it.
  ASSERT_TRUE(test::AwaitFrames(rt(), [&] {
    return events.Count(EventStringEnum::OnLeaderboardPlayerInfoChanged) > 0 && server.Hits("/missing.png") > 0;
  }));
  SettleWebAnswers(rt());
  ASSERT_EQ(events.Count(EventStringEnum::OnLeaderboardPlayerInfoChanged), 1u) << "nothing for the failed one";
  const PlayFabPlayerInfo* raised = std::get<0>(events.Of(EventStringEnum::OnLeaderboardPlayerInfoChanged)[0]);
  ASSERT_NE(raised, nullptr);
  EXPECT_EQ(raised->playFabId, "SAPPER");
  const std::vector<PlayFabPlayerInfo> list = manager->GetDefuseLeaderBoardInfoList();
  const std::shared_ptr<const engine::Sprite>& sprite = list[0].playerHeadSprite;
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(raised->playerHeadSprite, sprite);
  ASSERT_NE(sprite->texture, nullptr);
  EXPECT_EQ(sprite->width, 4);
  EXPECT_EQ(sprite->height, 3);
  EXPECT_EQ(sprite->texture->rgba[0], 200);
  EXPECT_EQ(list[1].playerHeadSprite, nullptr);
  EXPECT_EQ(list[2].playerHeadSprite, nullptr);
}

// A picture asked for by a manager that is gone by the time it arrives is dropped.
TEST_F(PlayFabManagerTest, AnAvatarForAManagerThatIsGoneIsDropped) {
  test::PictureServer server;
  server.Serve("/sapper.png", test::PngBytes(1, 1, {0, 0, 0, 255}));
  // Keeps the answer back, so the manager can be destroyed while its request is open.
  server.Hold("/sapper.png");
  PlayFabManager* manager = RunManager();
  test::EventWatcher events;
  events.Watch(EventStringEnum::OnLeaderboardPlayerInfoChanged);
  backend::LeaderboardResult page;
  page.leaderboard = {{0, 9, "SAPPER", "Sapper", server.Url("/sapper.png"), {}}};
  manager->GetPlayerLeaderBoardResult(page, "GlobalKillLeaderboard_MaxNum_2");
  // The request must have reached the server first; otherwise the manager could go before it had
  // asked for anything.
  ASSERT_TRUE(server.AwaitHits("/sapper.png", 1));
  rt().Destroy(&manager->gameObject());
  Frames(1);
  server.Release();
  SettleWebAnswers(rt());
  EXPECT_EQ(events.Count(EventStringEnum::OnLeaderboardPlayerInfoChanged), 0u);
}

// A backend whose title data each case writes itself.
class PlayFabTitleDataTest : public test::RuntimeTest {
 protected:
  // The seed is written before Start(), so that the backend of the new run finds this title data
  // in its content.
  void StartWithTitleData(const nlohmann::json& titleData) {
    content_.Write(backend::BackendSeed::kContentPath, nlohmann::json{{"titleData", titleData}}.dump());
    Start();
  }
};

TEST_F(PlayFabTitleDataTest, TitleDataSwitchesTheLogAndTakesThePromotionSettings) {
  // The log starts on and the interval at 1, so the rows show what changes them. For the log, 1
  // keeps it on, 0 and 2 turn it off, and text that is no number leaves it as it was.
  const struct {
    const char* name;
    nlohmann::json titleData;
    bool logEnabled;
    int showInterval;
    bool highlyArrived;
  } cases[] = {
      {"log on", {{"IsLogEnabled", "1"}}, true, 1, false},
      {"log off", {{"IsLogEnabled", "0"}}, false, 1, false},
      {"log off for any other number", {{"IsLogEnabled", "2"}}, false, 1, false},
      {"log value not a number", {{"IsLogEnabled", "yes"}}, true, 1, false},
      {"featured settings",
       {{"HighlyPromotionMessages_3", R"({"ShowInterval":3,"IsStartRecommented":1})"}},
       true,
       3,
       true},
      // Entries are handled in key order; a bad number ends the handling of the rest.
      {"bad interval stops the rest",
       {{"HighlyPromotionMessages_3", R"({"ShowInterval":"often","IsStartRecommented":1})"}, {"IsLogEnabled", "0"}},
       true,
       1,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StartWithTitleData(c.titleData);
    test::EventWatcher events;
    events.Watch(EventStringEnum::OnHighlyRecommentedDataDownload);
    PlayFabManager* manager = rt().CreateGameObject("PlayFabManager")->AddComponent<PlayFabManager>();
    Frames(20);
    ASSERT_TRUE(manager->IsLoginedPlayFab());
    // In the last case H sorts before I, so the broken interval is met first and IsLogEnabled 0 is
    // not reached: the log stays on.
    EXPECT_EQ(rt().log().enabled(), c.logEnabled);
    EXPECT_EQ(manager->showInterval, c.showInterval);
    EXPECT_EQ(manager->isHighlyRecommentedDataAlreadyDownload, c.highlyArrived);
    // The event goes with accepted settings alone; a refused interval counts as settings that did
    // not arrive.
    EXPECT_EQ(events.Count(EventStringEnum::OnHighlyRecommentedDataDownload), c.highlyArrived ? 1u : 0u);
  }
}

}  // namespace
}  // namespace korvadine
