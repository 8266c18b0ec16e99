/*
 * Checks how ArchiveData maps typed getters and setters onto text entries in the preference store,
 * with its defaults, limits, change events and saved version. Tests write through archive() and
 * either read back the same way or look into store() for the raw key and value. The fixture
 * records money and grenade events, so a test can tell whether a change was announced. The last
 * two tests go down to the database, by restarting the runtime over it and by locking it from a
 * second connection.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "engine/device/prefs_store.h"
#include "game/core/archive_data.h"
#include "game/core/event_dispatcher.h"
#include "tests/common/test_runtime.h"

namespace korvadine::test {
namespace {

using ::testing::ElementsAre;

class ArchiveDataTest : public RuntimeTest {
 protected:
  // Fetched at each call instead of kept, so the tests can go on using it after a restart.
  ArchiveData& archive() { return *ArchiveData::GetInstance(); }
  engine::PrefsStore& store() { return rt().prefs(); }

  void SetUp() override {
    RuntimeTest::SetUp();
    // The event carries the balance before the change, so the recorded list shows old amounts, not
    // new ones.
    Events().AddEventListener<int>("ON_MONEYNUM_CHANGED", this, "money",
                                   [this](int old) { moneyEvents.push_back(old); });
    Events().AddEventListener<>("On_Grenade_Num_Changed", this, "grenade", [this] { ++grenadeEvents; });
  }
  std::vector<int> moneyEvents;
  int grenadeEvents = 0;
};

// Needs an untouched store. Defaults have to be made up at read time, because the final check
// expects the store to be still empty after all these reads.
TEST_F(ArchiveDataTest, FreshInstallAnswersTheDefaults) {
  auto& a = archive();
  EXPECT_EQ(a.GetPlayerMoney(), 0);
  EXPECT_EQ(a.GetPlayerMedicalKitNum(), 5);
  EXPECT_EQ(a.GetGrenadeNum(), 3);
  EXPECT_TRUE(a.GetMusicIsOn());
  EXPECT_TRUE(a.GetSoundIsOn());
  EXPECT_FLOAT_EQ(a.GetSensivityValue(), 0.2f);
  EXPECT_EQ(a.GetMapLevel("ChooseMapBtn_Team1", GameType::Team), 1);
  EXPECT_EQ(a.GetSelfHeadSpriteIndex(), -1);
  EXPECT_EQ(a.GetLastFreeLuckDrawDay(), -1);
  EXPECT_EQ(a.GetSignInDay(), 1);
  // The text "null", not an empty string; code that tests for no trial weapon has to compare with
  // it.
  EXPECT_EQ(a.GetPlayerTryWeaponName(), "null");
  EXPECT_EQ(a.GetGameType(), GameType::Normal);
  EXPECT_FALSE(a.GetIsAutoAttack());
  EXPECT_TRUE(store().All().empty()) << "reading writes nothing";
}

// Pins the stored format, which existing saves depend on. Booleans are kept as "1" and "0" and the
// game type as its number. The map name gets a suffix for Team but none for Normal, while a map
// level is keyed by the button's name without the mode.
TEST_F(ArchiveDataTest, KeysCarryThePrefixAndSuffix) {
  struct Case {
    std::function<void(ArchiveData&)> write;
    std::string key;
    std::string value;
  };
  const std::vector<Case> cases = {
      {[](ArchiveData& a) { a.SetPlayerMoney(42); }, "KorvadinePlayerMoney", "42"},
      {[](ArchiveData& a) { a.SetIsAutoAttack(true); }, "KorvadineIsAutoAttack", "1"},
      {[](ArchiveData& a) { a.SetTeamHurtIsOn(false); }, "KorvadineIsTeamerHurt", "0"},
      {[](ArchiveData& a) { a.SetChooseMapName("Map2", GameType::Normal); }, "KorvadineChooseMapName", "Map2"},
      {[](ArchiveData& a) { a.SetChooseMapName("Map3", GameType::Team); }, "KorvadineChooseMapNameTeam", "Map3"},
      {[](ArchiveData& a) { a.SetShowModeTips(GameType::Normal); }, "KorvadineShowModeTipsNum_Normal", "1"},
      {[](ArchiveData& a) { a.SetMapLevel("ChooseMapBtn_Team1", 7, GameType::Zombie); }, "KorvadineChooseMapBtn_Team1",
       "7"},
      {[](ArchiveData& a) { a.SetGameType(GameType::Defuse); }, "KorvadineDefaultGameType", "3"},
      {[](ArchiveData& a) { a.SetRateUs(); }, "KorvadineRateUsOrNo", "1"},
      {[](ArchiveData& a) { a.SetIsLowEnemyNum(1); }, "KorvadineIsLowEnemyNum_ByPhoneLevel", "1"},
      {[](ArchiveData& a) { a.SetSelfName("Ana"); }, "KorvadineSelfName", "Ana"},
      {[](ArchiveData& a) { a.SetDefuseNum(4); }, "KorvadineDefuseBombNums", "4"},
      {[](ArchiveData& a) { a.SetGrenadeNum(6); }, "KorvadineQxShootGrenadeNum", "6"},
      {[](ArchiveData& a) { a.SetAPILevel(33); }, "KorvadinePlayerAPILevel", "33"},
  };
  for (const auto& c : cases) {
    // Clearing first means the one entry found afterwards was written by this setter, so a setter
    // that also touches a second key fails the size check.
    store().DeleteAll();
    c.write(archive());
    const auto all = store().All();
    ASSERT_EQ(all.size(), 1u) << c.key;
    EXPECT_EQ(all[0].key, c.key);
    EXPECT_EQ(all[0].value, c.value) << c.key;
  }
}

// Spending 500 from 300 would give -200 and ends at 0, with the event reporting the old 300. The
// version is 1 afterwards, so UseMoney raises it and SetPlayerMoney does not.
TEST_F(ArchiveDataTest, UseMoneySpendsRaisesAndBumpsTheVersion) {
  archive().SetPlayerMoney(300);
  archive().UseMoney(500, true);
  EXPECT_EQ(archive().GetPlayerMoney(), 0);
  EXPECT_THAT(moneyEvents, ElementsAre(300));
  EXPECT_EQ(archive().GetLocalSavedVersion(), 1);

  // A negative amount is income: 0 - (-1000) = 1000. The version still goes up although no event
  // is raised.
  archive().UseMoney(-1000, false);
  EXPECT_EQ(archive().GetPlayerMoney(), 1000);
  EXPECT_THAT(moneyEvents, ElementsAre(300)) << "no event without isTrigger";
  EXPECT_EQ(archive().GetLocalSavedVersion(), 2);

  // Adding 1000 to a balance 10 below the int limit would overflow, so the result has to stop at
  // the limit.
  archive().SetPlayerMoney(std::numeric_limits<int>::max() - 10);
  archive().UseMoney(-1000, false);
  EXPECT_EQ(archive().GetPlayerMoney(), std::numeric_limits<int>::max()) << "a huge reward saturates";
}

// Negative amounts read back as 0. The grenade event is raised even for such a value, and the
// second argument for medical kits decides whether the saved version goes up.
TEST_F(ArchiveDataTest, SuppliesNeverGoNegative) {
  archive().SetGrenadeNum(-2);
  EXPECT_EQ(archive().GetGrenadeNum(), 0);
  EXPECT_EQ(grenadeEvents, 1);
  archive().SetPlayerMedicalKitNum(-1, false);
  EXPECT_EQ(archive().GetPlayerMedicalKitNum(), 0);
  EXPECT_EQ(archive().GetLocalSavedVersion(), 0);
  archive().SetPlayerMedicalKitNum(4, true);
  EXPECT_EQ(archive().GetLocalSavedVersion(), 1);
  archive().SetPlayerMoney(-5);
  EXPECT_EQ(archive().GetPlayerMoney(), 0);
}

// Levels come back within 1 to 40: 57 reads as 40 and 0 as 1. They are written under Normal and
// read under Team and Defuse, which shows that the modes share one entry per map.
TEST_F(ArchiveDataTest, ReadRules) {
  archive().SetMapLevel("M", 57, GameType::Normal);
  EXPECT_EQ(archive().GetMapLevel("M", GameType::Team), 40);
  archive().SetMapLevel("M", 0, GameType::Normal);
  EXPECT_EQ(archive().GetMapLevel("M", GameType::Defuse), 1);

  // Written straight into the store, because the setter takes a bool and cannot produce a 2.
  store().SetInt("KorvadineIsAutoAttack", 2);
  EXPECT_FALSE(archive().GetIsAutoAttack()) << "only exactly 1 is true";
  store().SetInt("KorvadineIsMusicOn", 0);
  EXPECT_FALSE(archive().GetMusicIsOn());

  archive().SetChooseMapName("A", GameType::Normal);
  archive().SetChooseMapName("B", GameType::Team);
  EXPECT_EQ(archive().GetChooseMapName(GameType::Normal), "A");
  EXPECT_EQ(archive().GetChooseMapName(GameType::Team), "B");

  // SetShowModeTips takes no number; a call adds one to the mode's count, so two calls give 2.
  archive().SetShowModeTips(GameType::Zombie);
  archive().SetShowModeTips(GameType::Zombie);
  EXPECT_EQ(archive().GetShowModeTipsNum(GameType::Zombie), 2);
}

TEST_F(ArchiveDataTest, ValuesSurviveARestart) {
  archive().SetPlayerMoney(1234);
  archive().SetSensivityValue(0.65f);
  archive().SetSelfName("Bo");
  // Brings up a new runtime over the same data folder, so the values below have to come from what
  // was stored.
  Start();
  EXPECT_EQ(archive().GetPlayerMoney(), 1234);
  EXPECT_FLOAT_EQ(archive().GetSensivityValue(), 0.65f);
  EXPECT_EQ(archive().GetSelfName(), "Bo");
}

// If the store refuses the write, UseMoney has to throw before it announces anything: the balance
// stays 10 instead of 5 and no event is recorded.
TEST_F(ArchiveDataTest, RefusedWriteRaisesAndStoresNothing) {
  archive().SetPlayerMoney(10);
  Frames(1);  // committed, so the other connection can take the write lock
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((data_.path() / "prefs.sqlite3").c_str(), &other), SQLITE_OK);
  // The exclusive transaction holds the database lock on this second connection, so the archive's
  // own write is turned down.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  try {
    archive().UseMoney(5, true);
    FAIL() << "expected a refused write";
  } catch (const engine::PrefsWriteError& e) {
    EXPECT_STREQ(e.what(), "Could not store preference value");
  }
  // The lock is given up before the balance is read again.
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(archive().GetPlayerMoney(), 10);
  EXPECT_TRUE(moneyEvents.empty());
}

}  // namespace
}  // namespace korvadine::test
