/*
 * Checks how a player's progress is packed into one text record, kept in the cloud and merged back
 * by version number. The fixture runs the game against a local backend; the cloud helpers log in
 * as the device and log out again, so a manager added later makes its own login. Some tests let a
 * PlayFabManager log in, read and merge over a run of frames, while others hand a made-up record
 * straight to DealPlayFabSavedData and look at the archive. Stored data outlives a restart, so
 * tests that call Start() repeatedly pick a new device or refill the archive.
 */
#include "game/online/game_play_data.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/device/prefs_store.h"
#include "engine/runtime.h"
#include "game/core/archive_data.h"
#include "game/core/event_dispatcher.h"
#include "game/online/play_fab_manager.h"
#include "services/backend/backend_client.h"
#include "services/backend/backend_seed.h"
#include "services/backend/backend_service.h"
#include "services/backend/backend_settings.h"
#include "services/backend/sqlite_backend_storage.h"
#include "tests/common/event_watcher.h"
#include "tests/game/shipped_content_test.h"

namespace korvadine {
namespace {

namespace backend = services::backend;

// Owns the test's own backend requests.
class Asker : public engine::Component {};

constexpr const char* kKey = "QXPlayerData_2";

class GamePlayDataTest : public test::ShippedContentTest {
 protected:
  // Read at Start(), so deviceId_ must be set before it to take effect; empty keeps the default
  // device. The app version is fixed because the record text carries it as ApkVersion.
  engine::RuntimeConfig config() override {
    auto c = ShippedContentTest::config();
    c.device.appVersion = "2.4.1";
    if (!deviceId_.empty()) c.device.uniqueId = deviceId_;
    return c;
  }
  void SetUp() override {
    ShippedContentTest::SetUp();
    // Belongs to the running game: a test that calls Start() again has to create a new one before
    // it uses Ask.
    asker_ = rt().CreateGameObject("Asker")->AddComponent<Asker>();
  }
  ArchiveData& archive() { return *ArchiveData::GetInstance(); }
  backend::BackendClient& client() { return backend::BackendClient::Of(rt()); }

  // send gets a reply object tied to asker_ and passes it to a client call. The answer arrives
  // while frames run, so up to 10 are stepped; after that a missing answer throws, which fails the
  // test.
  template <class T, class Send>
  backend::Result<T> Ask(Send send) {
    std::optional<backend::Result<T>> got;
    send(backend::BackendReply<T>(*asker_, [&got](backend::Result<T> r) { got = std::move(r); }));
    for (int i = 0; i < 10 && !got; ++i) Frames(1);
    if (!got) throw std::runtime_error("no backend answer");
    return std::move(*got);
  }
  // Logs in as this device, as the manager will; the test's login is dropped again afterwards.
  void AsThisDevice(const std::function<void()>& work) {
    backend::LoginWithCustomIdRequest login{rt().device().facts().uniqueId, true};
    // ASSERT returns from this helper alone: after a failed login work() is skipped and the
    // calling test continues with the failure recorded.
    ASSERT_TRUE(Ask<backend::LoginResult>([&](auto r) { client().LoginWithCustomId(login, std::move(r)); }).ok());
    work();
    // Without this the manager added afterwards would start on a client that already holds a
    // ticket.
    client().ForgetAllCredentials();
  }
  void PutCloudRecord(const std::string& text) {
    AsThisDevice([&] {
      backend::UpdateUserDataRequest write{{{kKey, text}}, backend::UserDataPermission::Public};
      ASSERT_TRUE(
          Ask<backend::UpdateUserDataResult>([&](auto r) { client().UpdateUserData(write, std::move(r)); }).ok());
    });
  }
  std::optional<std::string> CloudRecord() {
    std::optional<std::string> out;
    AsThisDevice([&] {
      const auto read = Ask<backend::UserDataResult>([&](auto r) { client().GetUserData({}, std::move(r)); });
      ASSERT_TRUE(read.ok());
      const auto it = read.value->data.find(kKey);
      if (it != read.value->data.end()) out = it->second.value;
    });
    return out;
  }
  PlayFabManager* AddManager() { return rt().CreateGameObject("PlayFabManager")->AddComponent<PlayFabManager>(); }
  // The manager logs in, reads the record and settles.
  PlayFabManager* RunManager() {
    PlayFabManager* manager = AddManager();
    Frames(20);
    return manager;
  }
  // Sets the state kFilledRecord spells out. Maps left out here keep level 1, so setting Normal1
  // and Normal4 gives the list 3,1,1,12, and Zombie2 alone gives 1,40,1.
  void FillArchive() {
    rt().prefs().SetString("gunweapons", "1111010");
    archive().SetPlayerMoney(350);
    const struct {
      const char* map;
      int level;
      GameType mode;
    } levels[] = {
        {"ChooseMapBtn_Normal1", 3, GameType::Normal},  {"ChooseMapBtn_Normal4", 12, GameType::Normal},
        {"ChooseMapBtn_Team1", 2, GameType::Team},      {"ChooseMapBtn_Defuse3", 4, GameType::Defuse},
        {"ChooseMapBtn_Zombie2", 40, GameType::Zombie},
    };
    for (const auto& l : levels) archive().SetMapLevel(l.map, l.level, l.mode);
    archive().SetHeadshotNum(7);
    archive().SetKillNum(21);
    archive().SetSelfHeadSpriteIndex(5);
    archive().SetIsNeedDownLoadLeaderboard(0);
    archive().SetGrenadeNum(2);
    archive().SetDefuseNum(4);
    archive().SetPlayerMedicalKitNum(3, false);
    archive().SetAPILevel(30);
  }
  int Errors() const {
    int n = 0;
    for (const auto& line : runtime_->log().recent()) n += line.level == engine::LogLevel::Error;
    return n;
  }

  Asker* asker_ = nullptr;
  std::string deviceId_;
};

// Compared character by character, so field order and the uneven spaces after commas are part of
// the format. SavedDataVersion is 1 here although the test passes 0.
constexpr const char* kFilledRecord =
    R"({"SavedDataVersion":1, "Weapon":"1111010","PlayerMoney":350, "PlayerMapLevel":"3,1,1,12", )"
    R"("MapIsUnlocked":"1,1,1,1","HeadshotNum":7,"KillNum":21,"HeadIndex":5,"IsNeedDownLoadLeaderboard":0,)"
    R"("Grenade":2,"PlayerMapLevel_Team":"2,1,1","PlayerMapLevel_Defuse":"1,1,4","DefuseBombNums":4,)"
    R"("PlayerMedicalKitNum":3,"APILevel":30,"ApkVersion":"2.4.1","PlayerMapLevel_Zombie":"1,40,1"})";

// A complete record of the given version, as another device would have written it.
std::string CloudRecordOf(int version, int money = 9000) {
  // Apart from the version and the unlock list, the fields differ from those FillArchive leaves
  // behind, so a value shows which side it came from. money is a parameter for tests that need to
  // tell two cloud records apart.
  return R"({"SavedDataVersion":)" + std::to_string(version) + R"(, "Weapon":"1111111","PlayerMoney":)" +
         std::to_string(money) +
         R"(, "PlayerMapLevel":"9,8,7,6", "MapIsUnlocked":"1,1,1,1","HeadshotNum":70,"KillNum":210,"HeadIndex":11,)"
         R"("IsNeedDownLoadLeaderboard":1,"Grenade":6,"PlayerMapLevel_Team":"5,5,5","PlayerMapLevel_Defuse":"6,6,6",)"
         R"("DefuseBombNums":44,"PlayerMedicalKitNum":8,"APILevel":33,"ApkVersion":"3.0","PlayerMapLevel_Zombie":"7,7,7"})";
}

// Shapes a record like the backend's answer to a data read, so DealPlayFabSavedData can be called
// without a login.
backend::UserDataResult RecordResult(const std::string& text) {
  backend::UserDataResult result;
  result.data[kKey].value = text;
  return result;
}

TEST_F(GamePlayDataTest, TheRecordTextIsExactForAKnownArchive) {
  FillArchive();
  EXPECT_EQ(GamePlayData::BuildRecordText(0), kFilledRecord);
  // The version is floored at 1; from 2 on it is written as it is.
  const struct {
    int version;
    const char* head;
  } versions[] = {{-3, R"({"SavedDataVersion":1, )"},
                  {1, R"({"SavedDataVersion":1, )"},
                  {2, R"({"SavedDataVersion":2, )"},
                  {16, R"({"SavedDataVersion":16, )"}};
  for (const auto& v : versions) {
    SCOPED_TRACE(v.version);
    EXPECT_EQ(GamePlayData::BuildRecordText(v.version).rfind(v.head, 0), 0u);
  }
}

TEST_F(GamePlayDataTest, NewestSideWins) {
  // The higher version wins. With cloud 12 and local 0 the record is applied and both sides stand
  // at 12; with local 15 the local data goes up as 16; equal versions move nothing, so the cloud
  // keeps 9000 while the archive keeps 100. Without a record the first upload gets version 1.
  const struct {
    const char* name;
    std::optional<int> cloud;  // none: no record yet
    int local;
    int localAfter;
    int cloudAfter;
    int cloudMoney;
    bool applied;
  } cases[] = {
      {"no record", std::nullopt, 0, 1, 1, 100, false},
      {"cloud newer", 12, 0, 12, 12, 9000, true},
      {"local newer", 12, 15, 16, 16, 100, false},
      {"equal", 12, 12, 12, 12, 9000, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    deviceId_ = std::string("device-") + c.name;  // a new account per case
    Start();
    asker_ = rt().CreateGameObject("Asker")->AddComponent<Asker>();
    archive().SetPlayerMoney(100);
    archive().SetLocalSavedVersion(c.local);
    if (c.cloud) PutCloudRecord(CloudRecordOf(*c.cloud));
    test::EventWatcher events;
    events.Watch(EventStringEnum::OnSelfInfoChanged);
    events.Watch(EventStringEnum::OnUnlockMapByMoney);
    events.Watch(EventStringEnum::OnMoneyNumChanged);

    PlayFabManager* manager = RunManager();
    EXPECT_TRUE(manager->isFirstDownDownData);
    EXPECT_EQ(archive().GetLocalSavedVersion(), c.localAfter);
    EXPECT_EQ(manager->playfabDataSavedVersion, c.cloudAfter);
    const std::optional<std::string> cloud = CloudRecord();
    ASSERT_TRUE(cloud);
    const auto record = nlohmann::json::parse(*cloud);
    EXPECT_EQ(record["SavedDataVersion"], c.cloudAfter);
    EXPECT_EQ(archive().GetPlayerMoney(), c.applied ? 9000 : 100);
    EXPECT_EQ(record["PlayerMoney"], c.cloudMoney);
    if (c.applied) {
      EXPECT_EQ(rt().prefs().GetString("gunweapons"), "1111111");
      EXPECT_EQ(archive().GetKillNum(), 210);
      EXPECT_EQ(archive().GetMapLevel("ChooseMapBtn_Normal2", GameType::Normal), 8);
      EXPECT_EQ(archive().GetPlayerMedicalKitNum(), 8);
      // The refresh events, in order, with the coin display's argument 0.
      const auto& order = events.Order();
      const std::vector<std::string> refresh{"On_OnSelfInfoChanged", "On_OnUnlockMapByCost", "ON_MONEYNUM_CHANGED"};
      // search wants the three names directly one after another; other events may come before or
      // after. The list holds the events' texts, which can differ from the enumerators:
      // OnUnlockMapByMoney appears as On_OnUnlockMapByCost.
      EXPECT_NE(std::search(order.begin(), order.end(), refresh.begin(), refresh.end()), order.end());
      EXPECT_EQ(std::get<0>(events.Of(EventStringEnum::OnMoneyNumChanged).back()), 0);
    } else {
      // The unlock event is the telling one: OnSelfInfoChanged can come from a login too, even
      // when no record is applied.
      EXPECT_EQ(events.Count(EventStringEnum::OnUnlockMapByMoney), 0u);
    }
  }
}

TEST_F(GamePlayDataTest, ARecordWithoutTheLaterFieldsLoadsAndLeavesThemAlone) {
  FillArchive();
  AddManager();
  GamePlayData::DealPlayFabSavedData(RecordResult(
      R"({"SavedDataVersion":5, "Weapon":"1111100","PlayerMoney":20, "PlayerMapLevel":"2,2,2,2", )"
      R"("MapIsUnlocked":"1,1,1,1","HeadshotNum":1,"KillNum":2,"HeadIndex":3,"IsNeedDownLoadLeaderboard":1,"Grenade":4})"));
  EXPECT_EQ(archive().GetLocalSavedVersion(), 5);
  EXPECT_EQ(archive().GetPlayerMoney(), 20);
  EXPECT_EQ(archive().GetGrenadeNum(), 4);
  // The list replaces level 12 with the lower 2: the record is taken as it is, not merged level by
  // level.
  EXPECT_EQ(archive().GetMapLevel("ChooseMapBtn_Normal4", GameType::Normal), 2);
  // Untouched: the optional fields' local values.
  EXPECT_EQ(archive().GetMapLevel("ChooseMapBtn_Team1", GameType::Team), 2);
  EXPECT_EQ(archive().GetMapLevel("ChooseMapBtn_Defuse3", GameType::Defuse), 4);
  EXPECT_EQ(archive().GetMapLevel("ChooseMapBtn_Zombie2", GameType::Zombie), 40);
  EXPECT_EQ(archive().GetDefuseNum(), 4);
  EXPECT_EQ(archive().GetPlayerMedicalKitNum(), 3);
}

TEST_F(GamePlayDataTest, ListsSkipPiecesThatAreNotNumbers) {
  AddManager();
  std::string record = CloudRecordOf(3);
  const auto replace = [&record](const std::string& from, const std::string& to) {
    record.replace(record.find(from), from.size(), to);
  };
  // Skipped pieces leave no gap: 3,x,5 becomes 3,5, so the 5 lands on the second map and the third
  // falls back to 1. In the same way ,4,,2.5,6 becomes 4,6, and 0,?,1 becomes 0,1.
  replace(R"("PlayerMapLevel":"9,8,7,6")", R"("PlayerMapLevel":"3,x,5")");
  replace(R"("PlayerMapLevel_Team":"5,5,5")", R"("PlayerMapLevel_Team":",4,,2.5,6")");
  replace(R"("MapIsUnlocked":"1,1,1,1")", R"("MapIsUnlocked":"0,?,1")");
  GamePlayData::DealPlayFabSavedData(RecordResult(record));
  const struct {
    const char* map;
    GameType mode;
    int level;
  } levels[] = {
      {"ChooseMapBtn_Normal1", GameType::Normal, 3}, {"ChooseMapBtn_Normal2", GameType::Normal, 5},
      {"ChooseMapBtn_Normal3", GameType::Normal, 1},  // not in the list: the default
      {"ChooseMapBtn_Team1", GameType::Team, 4},     {"ChooseMapBtn_Team2", GameType::Team, 6},
      {"ChooseMapBtn_Team3", GameType::Team, 1},
  };
  for (const auto& l : levels) {
    SCOPED_TRACE(l.map);
    EXPECT_EQ(archive().GetMapLevel(l.map, l.mode), l.level);
  }
  EXPECT_EQ(archive().GetIsUnLockedNum("ChooseMapBtn1"), 0);
  EXPECT_EQ(archive().GetIsUnLockedNum("ChooseMapBtn2"), 1);
}

TEST_F(GamePlayDataTest, ABadRecordChangesNothingAndIsNotTriedAgain) {
  // Each case damages one spot of a complete version 12 record. 99999999999 is beyond a 32-bit
  // int's 2147483647; the last case ends inside a string, so the text is no longer valid JSON at
  // all.
  const struct {
    const char* name;
    std::string from;
    std::string to;
  } cases[] = {
      {"missing required", R"("KillNum":210,)", ""},
      {"required integer as text", R"("PlayerMoney":9000)", R"("PlayerMoney":"9000")"},
      {"required text as number", R"("Weapon":"1111111")", R"("Weapon":1111111)"},
      {"integer too large", R"("Grenade":6)", R"("Grenade":99999999999)"},
      {"optional of the wrong type", R"("DefuseBombNums":44)", R"("DefuseBombNums":[44])"},
      {"version not a number", R"("SavedDataVersion":12)", R"("SavedDataVersion":"12")"},
      {"cut short", R"("PlayerMapLevel_Zombie":"7,7,7"})", R"("PlayerMapLevel_Zombie":"7,7)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    FillArchive();
    // 2 is below the record's 12, so an intact record would be applied; unchanged values therefore
    // show a refusal.
    archive().SetLocalSavedVersion(2);
    AddManager();
    std::string record = CloudRecordOf(12);
    record.replace(record.find(c.from), c.from.size(), c.to);
    test::EventWatcher events;
    events.Watch(EventStringEnum::OnUnlockMapByMoney);
    const int errorsBefore = Errors();

    GamePlayData::DealPlayFabSavedData(RecordResult(record));
    // In the KillNum case Weapon and PlayerMoney come earlier in the text and are valid, yet must
    // stay as they were: nothing may be stored until the whole record has been checked.
    EXPECT_EQ(rt().prefs().GetString("gunweapons"), "1111010");
    EXPECT_EQ(archive().GetPlayerMoney(), 350);
    EXPECT_EQ(archive().GetKillNum(), 21);
    EXPECT_EQ(archive().GetMapLevel("ChooseMapBtn_Normal1", GameType::Normal), 3);
    EXPECT_EQ(archive().GetLocalSavedVersion(), 2);
    EXPECT_EQ(events.Count(EventStringEnum::OnUnlockMapByMoney), 0u);
    EXPECT_EQ(Errors(), errorsBefore + 1);

    // The next login (a new process on the same device) meets the same record and leaves it.
    Start();
    AddManager();
    // Taken anew after the restart. No added error shows that the refusal is remembered across it,
    // while the different text of the next case is still examined.
    const int errorsAgain = Errors();
    GamePlayData::DealPlayFabSavedData(RecordResult(record));
    EXPECT_EQ(archive().GetPlayerMoney(), 350);
    EXPECT_EQ(Errors(), errorsAgain);
  }
}

TEST_F(GamePlayDataTest, QuotesAndBackslashesInTheTextsRoundTrip) {
  FillArchive();
  // Six characters: the raw string keeps the backslash and the 0 as two, with no null character.
  // In the record the quote and the backslash each gain an escaping backslash, giving 11\"1\\0.
  const std::string weapon = R"(11"1\0)";
  rt().prefs().SetString("gunweapons", weapon);
  std::string text = GamePlayData::BuildRecordText(7);
  const auto parsed = nlohmann::json::parse(text);
  EXPECT_EQ(parsed["Weapon"], weapon);
  EXPECT_EQ(parsed["ApkVersion"], "2.4.1");
  EXPECT_NE(text.find(R"("Weapon":"11\"1\\0",)"), std::string::npos);

  // Another device applies it.
  rt().prefs().SetString("gunweapons", "1111");
  AddManager();
  GamePlayData::DealPlayFabSavedData(RecordResult(text));
  EXPECT_EQ(rt().prefs().GetString("gunweapons"), weapon);
  EXPECT_EQ(archive().GetLocalSavedVersion(), 7);
}

TEST_F(GamePlayDataTest, NothingIsUploadedBeforeTheFirstDownload) {
  PlayFabManager* manager = AddManager();
  // The manager has read no record yet, so a save here would put local data over a cloud state
  // nobody has looked at; the call must do nothing.
  GamePlayData::SaveCloudData();
  EXPECT_EQ(archive().GetLocalSavedVersion(), 0);  // no local change counted either
  EXPECT_FALSE(manager->isFirstDownDownData);
  EXPECT_FALSE(CloudRecord());
}

// Two devices of one account: this one uploads a record based on the data it read, after the
// other device saved its own. The upload is refused instead of overwriting the other's record,
// and the record read again settles it by the newest-wins rule.
TEST_F(GamePlayDataTest, AnUploadAfterAnotherDeviceSavedMergesByTheNewestRecord) {
  // 22 comes from two steps: SaveCloudData counts 20 up to 21, its upload is refused, and the
  // merge with cloud version 6 uploads the newer local data as 22. Against version 10 the local
  // side loses and takes 7777. With nobody else saving, 4 becomes 5 and goes straight up.
  const struct {
    const char* name;
    std::optional<int> otherVersion;  // the record the other device saves meanwhile; none: it saves nothing
    int localBefore;                  // this device's saved version when it uploads
    int cloudAfter;
    int moneyAfter;  // here and in the cloud
  } cases[] = {
      {"the other device is ahead", 10, 4, 10, 7777},
      {"this device is ahead", 6, 20, 22, 100},
      {"nobody else saved", std::nullopt, 4, 5, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    deviceId_ = std::string("phone-") + c.name;  // a new account per case
    Start();
    asker_ = rt().CreateGameObject("Asker")->AddComponent<Asker>();
    archive().SetPlayerMoney(100);
    archive().SetLocalSavedVersion(3);
    PutCloudRecord(CloudRecordOf(3));
    PlayFabManager* manager = RunManager();
    ASSERT_TRUE(manager->isFirstDownDownData);
    ASSERT_EQ(archive().GetPlayerMoney(), 100);  // equal versions: nothing applied

    // The other device: another login of the same account on the same backend.
    backend::BackendService other(std::make_unique<backend::SqliteBackendStorage>(
                                      rt().config().dataFolder / backend::BackendSettings::kDatabaseFile),
                                  backend::LoadSeedFromContent(rt().config().contentRoot));
    // Works on the same database file as the game's backend, so both see each other's writes. The
    // ticket argument is empty because the login is what issues one.
    const backend::Answer login =
        other.Handle(backend::Operation::LoginWithCustomId, "", {{"customId", rt().device().facts().uniqueId}});
    ASSERT_FALSE(login.error) << login.error->GenerateErrorReport();
    const std::string ticket = login.data.at("sessionTicket");
    if (c.otherVersion) {
      // Moves the account's data past the state the manager read, which is what makes the later
      // upload stale.
      const backend::Answer saved = other.Handle(backend::Operation::UpdateUserData, ticket,
                                                 {{"data", {{kKey, CloudRecordOf(*c.otherVersion, 7777)}}}});
      ASSERT_FALSE(saved.error) << saved.error->GenerateErrorReport();
    }

    archive().SetLocalSavedVersion(c.localBefore);
    GamePlayData::SaveCloudData();
    Frames(30);
    // Read through the other service: CloudRecord would log the manager's client in again and then
    // drop its credentials.
    const backend::Answer read = other.Handle(backend::Operation::GetUserData, ticket, nlohmann::json::object());
    ASSERT_FALSE(read.error) << read.error->GenerateErrorReport();
    const auto record = nlohmann::json::parse(read.data.at("data").at(kKey).at("value").get<std::string>());
    EXPECT_EQ(record["SavedDataVersion"], c.cloudAfter);
    EXPECT_EQ(record["PlayerMoney"], c.moneyAfter);
    EXPECT_EQ(archive().GetLocalSavedVersion(), c.cloudAfter);
    EXPECT_EQ(archive().GetPlayerMoney(), c.moneyAfter);
    // The manager must end up with the backend's current data version, or its next upload would
    // count as stale.
    EXPECT_EQ(manager->userDataVersion, read.data.at("dataVersion").get<std::int64_t>());
    // A refused upload is part of normal play and is not logged as an error.
    EXPECT_EQ(Errors(), 0);
  }
}

}  // namespace
}  // namespace korvadine
