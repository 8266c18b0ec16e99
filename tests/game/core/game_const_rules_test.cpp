/*
 * Checks the game rules that GameConst answers from its tables, the current mode and map, and the
 * stored progress in ArchiveData. Tests set that state first and then ask GameConst for the
 * result. Text is compared word for word in five languages, with one more language value that has
 * no text of its own. Other tests cover unlock sums, the limit on mode tips, zombie waves and the
 * lists of weapon texts and tips.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/device/prefs_store.h"
#include "game/core/archive_data.h"
#include "game/core/game_const.h"
#include "game/core/game_language.h"
#include "tests/common/test_runtime.h"

namespace korvadine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

// The order must match the columns of Row, because the language tests use one index for both.
// Moving an entry here would compare texts with the wrong language.
constexpr GameLanguage kLanguages[] = {GameLanguage::English, GameLanguage::ChineseSimplified,
                                       GameLanguage::ChineseTraditional, GameLanguage::Japanese,
                                       GameLanguage::Portuguese};
constexpr GameType kModes[] = {GameType::Normal, GameType::Team, GameType::Zombie, GameType::Defuse,
                               GameType::Challenge};
// A value that none of the tables below has a column for, used to reach the fallback text.
const GameLanguage kUnknownLanguage = static_cast<GameLanguage>(9);

// One text in English, Simplified Chinese, Traditional Chinese, Japanese, Portuguese.
using Row = std::vector<std::string>;

class GameConstRulesTest : public RuntimeTest {
 protected:
  // Both helpers fetch the instance on each call, so no reference is held from one runtime to the
  // next.
  GameConst& gc() { return *GameConst::GetInstance(); }
  ArchiveData& archive() { return *ArchiveData::GetInstance(); }

  // The fields go Simplified Chinese, Traditional Chinese, English, Japanese, Portuguese, which is
  // not the column order of Row. The suffix shows in a failure which field was picked.
  static TipsMessage Tip(const std::string& stem) {
    return {stem + "-zhs", stem + "-zht", stem + "-en", stem + "-ja", stem + "-pt"};
  }
};

// With no tips listed, GetTipMessage must return an empty string instead of drawing from an empty
// list.
TEST_F(GameConstRulesTest, StartsWithTheRewardAndEnemyCapsAndEmptyTables) {
  EXPECT_EQ(gc().defuseRewardNum, 800);
  EXPECT_EQ(gc().enemyMaxCount, 12);
  EXPECT_TRUE(gc().WeaponMessageDeci().empty());
  EXPECT_TRUE(gc()._listTips.empty());
  EXPECT_EQ(gc().GetTipMessage(), "");
}

TEST_F(GameConstRulesTest, DownMapIndexUnlockLevelNumSumsTheMapsBelow) {
  // Fresh install: every map reads as level 1.
  EXPECT_EQ(gc().DownMapIndexUnlockLevelNum(-1), 0);
  // Maps count from 1 and the sum stops before the given one, so an index of 1 or less has nothing
  // to add and gives 0.
  EXPECT_EQ(gc().DownMapIndexUnlockLevelNum(0), 0);
  EXPECT_EQ(gc().DownMapIndexUnlockLevelNum(1), 0);
  EXPECT_EQ(gc().DownMapIndexUnlockLevelNum(2), 1);
  EXPECT_EQ(gc().DownMapIndexUnlockLevelNum(3), 2);

  gc().currentGameType = GameType::Team;  // the key carries no mode
  archive().SetMapLevel("ChooseMapBtn1", 5, GameType::Normal);
  archive().SetMapLevel("ChooseMapBtn2", 0, GameType::Normal);   // reads as 1
  archive().SetMapLevel("ChooseMapBtn3", 99, GameType::Normal);  // reads as 40
  archive().SetMapLevel("ChooseMapBtn4", 30, GameType::Normal);  // the chosen map itself is not counted
  EXPECT_EQ(gc().DownMapIndexUnlockLevelNum(1), 0);
  EXPECT_EQ(gc().DownMapIndexUnlockLevelNum(2), 5);
  EXPECT_EQ(gc().DownMapIndexUnlockLevelNum(3), 6);
  // Adds up the levels as they are read back, not as they were stored: 5 + 1 + 40 = 46. Index 5
  // then includes map 4 as well, giving 46 + 30 = 76.
  EXPECT_EQ(gc().DownMapIndexUnlockLevelNum(4), 46);
  EXPECT_EQ(gc().DownMapIndexUnlockLevelNum(5), 76);
}

TEST_F(GameConstRulesTest, NoMapIsLockedWhateverItsUnlockCount) {
  archive().SetIsUnLockedNum("ChooseMapBtn2", 0);
  archive().SetIsUnLockedNum("ChooseMapBtn3", 5);
  // Covers a stored count of 0, a stored count of 5, maps with nothing stored and index 0, all
  // with the same answer.
  for (int mapIndex : {0, 1, 2, 3, 7}) EXPECT_FALSE(gc().CheckIsLocked(mapIndex)) << mapIndex;
}

// In the modes that have tips, the level must be 1 or 2 and the tips must have been shown fewer
// than two times. Normal at level 2 and shown once is the last combination that passes; level 3 or
// a second showing stops it. Challenge gives false even at level 1 with nothing shown.
TEST_F(GameConstRulesTest, ModeTipsShowOnlyOnEarlyLevelsAndTwicePerMode) {
  struct Case {
    GameType mode;
    int storedLevel;
    int shownBefore;
    bool expected;
  };
  const std::vector<Case> cases = {
      {GameType::Normal, 1, 0, true},   {GameType::Normal, 2, 1, true},     {GameType::Normal, 3, 0, false},
      {GameType::Normal, 1, 2, false},  {GameType::Team, 2, 0, true},       {GameType::Defuse, 1, 3, false},
      {GameType::Zombie, 40, 0, false}, {GameType::Challenge, 1, 0, false},
  };
  for (const Case& c : cases) {
    // Levels and counters are kept in the prefs, so they are wiped for each case. Otherwise the
    // showings counted for Normal would add up from one row to the next.
    rt().prefs().DeleteAll();
    gc().currentGameType = c.mode;
    gc().currentMapName = "ChooseMapBtn_Team2";
    archive().SetMapLevel("ChooseMapBtn_Team2", c.storedLevel, c.mode);
    // Each call counts one showing, so the loop brings the counter to shownBefore.
    for (int i = 0; i < c.shownBefore; ++i) archive().SetShowModeTips(c.mode);
    EXPECT_EQ(gc().GetIsNeedShowModeTips(), c.expected)
        << ToString(c.mode) << " level " << c.storedLevel << " shown " << c.shownBefore;
  }
}

TEST_F(GameConstRulesTest, ModeTipsCounterIsPerMode) {
  // Nothing is stored for this map, so its level reads as 1 and only the counter can decide the
  // result. Two showings in Normal use up that mode and leave Team at zero.
  gc().currentMapName = "ChooseMapBtn1";
  archive().SetShowModeTips(GameType::Normal);
  archive().SetShowModeTips(GameType::Normal);
  gc().currentGameType = GameType::Normal;
  EXPECT_FALSE(gc().GetIsNeedShowModeTips());
  gc().currentGameType = GameType::Team;
  EXPECT_TRUE(gc().GetIsNeedShowModeTips());
}

TEST_F(GameConstRulesTest, ModeNamesAndTipsInEveryLanguage) {
  const std::vector<std::pair<GameType, Row>> names = {
      {GameType::Normal, {"Normal", "普通", "普通", "通常", "Normal"}},
      {GameType::Team, {"Team", "团队", "團隊", "チーム", "Equipo"}},
      {GameType::Zombie, {"Zombie", "僵尸", "殭屍", "ゾンビ", "Zumbi"}},
      {GameType::Defuse, {"Defuse", "爆破", "爆破", "Demolition", "Desmontar"}},
      {GameType::Challenge, {"Challenge", "挑战", "挑戰", "Challenge", "Challenge"}},
  };
  // Zombie and Defuse share this text, so it is written once and used for both rows below.
  const Row bombTips = {
      "In the current mode you need to defuse all bombs and kill all enemies to win!",
      "当前模式你需要拆除所有炸弹和杀光所有敌人才能取胜！",
      "當前模式你需要拆除所有炸彈和殺光所有敵人才能取勝！",
      "現在のモードでは、すべての爆弾を取り除き、すべての敵を倒して勝利する必要があります！",
      "No modo atual, você precisa remover todas as bombas e matar todos os inimigos para vencer!",
  };
  // Spaces count in the comparison, including the double one in the English Normal text. Challenge
  // has the same English sentence in all five columns.
  const std::vector<std::pair<GameType, Row>> tips = {
      {GameType::Normal,
       {"In the current mode you need to  kill all enemies to win!", "当前模式你需要杀光所有敌人才能取胜！",
        "當前模式你需要殺光所有敵人才能取勝！", "現在のモードでは、すべての敵を倒して勝利する必要があります！",
        "No modo atual, você precisa matar todos os inimigos para vencer!"}},
      {GameType::Team,
       {"In the current mode, you need to cooperate with your teammates to kill all enemies to win!",
        "当前模式你需要配合队友杀光所有敌人才能取胜！", "當前模式你需要配合隊友殺光所有敵人才能取勝！",
        "現在のモードでは、チームメイトと協力してすべての敵を倒して勝利する必要があります！",
        "No modo atual, você precisa cooperar com seus companheiros de equipe para matar todos os inimigos para "
        "vencer!"}},
      {GameType::Zombie, bombTips},
      {GameType::Defuse, bombTips},
      {GameType::Challenge,
       {"Challenge it now!", "Challenge it now!", "Challenge it now!", "Challenge it now!", "Challenge it now!"}},
  };
  // The language is set once per column and the mode for each row, as both methods read these two
  // from current state and take no arguments.
  for (std::size_t l = 0; l < std::size(kLanguages); ++l) {
    SetCurrentGameLanguage(kLanguages[l]);
    for (const auto& [mode, row] : names) {
      gc().currentGameType = mode;
      EXPECT_EQ(gc().GetGameModeName(), row[l]) << ToString(mode) << " language " << l + 1;
    }
    for (const auto& [mode, row] : tips) {
      gc().currentGameType = mode;
      EXPECT_EQ(gc().GetModeTips(), row[l]) << ToString(mode) << " language " << l + 1;
    }
  }
}

// This sentence names only the bombs, unlike the tip for Defuse mode, which also asks for all
// enemies to be killed. No mode is chosen before the call.
TEST_F(GameConstRulesTest, DefuseReminderInEveryLanguage) {
  const Row reminder = {
      "In the current mode you need to defuse all bombs to win!",
      "当前模式您需要拆除所有炸弹才能获胜！",
      "當前模式您需要拆除所有炸彈才能獲勝！",
      "現在のモードでは、勝つためにすべての爆弾を取り除く必要があります！",
      "No modo atual, você precisa remover todas as bombas para ganhar!",
  };
  for (std::size_t l = 0; l < std::size(kLanguages); ++l) {
    SetCurrentGameLanguage(kLanguages[l]);
    EXPECT_EQ(gc().GetDefuseModeWinTips(), reminder[l]) << "language " << l + 1;
  }
  // An unknown language gets the English reminder, the first column.
  SetCurrentGameLanguage(kUnknownLanguage);
  EXPECT_EQ(gc().GetDefuseModeWinTips(), reminder[0]);
}

// The fallback does not look at the mode: all five modes give the name "Normal" and the text about
// bombs, even those whose own English text differs.
TEST_F(GameConstRulesTest, UnknownLanguageFallsBackToEnglishNormalNameAndBombTip) {
  SetCurrentGameLanguage(kUnknownLanguage);
  for (GameType mode : kModes) {
    gc().currentGameType = mode;
    EXPECT_EQ(gc().GetGameModeName(), "Normal") << ToString(mode);
    EXPECT_EQ(gc().GetModeTips(), "In the current mode you need to defuse all bombs and kill all enemies to win!")
        << ToString(mode);
  }
}

// The language belongs to the runtime, so after Start() it is English again and a choice made in
// one test cannot leak into another.
TEST_F(GameConstRulesTest, LanguageIsHeldPerRuntime) {
  EXPECT_EQ(CurrentGameLanguage(), GameLanguage::English);
  SetCurrentGameLanguage(GameLanguage::Japanese);
  EXPECT_EQ(CurrentGameLanguage(), GameLanguage::Japanese);
  Start();
  EXPECT_EQ(CurrentGameLanguage(), GameLanguage::English);
}

TEST_F(GameConstRulesTest, ZombieWavesListTypesInSpawnOrder) {
  using Wave = std::vector<std::pair<int, int>>;
  // Vectors are compared element by element, so the order of the pairs matters as well as their
  // numbers. A type missing from a wave has no pair at all instead of a zero, as type 1 in wave 5
  // and type 3 in wave 6. Wave numbers outside 1 to 10, here 0, 11 and -4, give the single pair
  // {1, 6}.
  const std::vector<std::pair<int, Wave>> waves = {
      {1, {{1, 4}}},
      {2, {{1, 2}, {2, 3}, {3, 1}}},
      {3, {{1, 2}, {2, 2}, {3, 2}, {4, 1}}},
      {4, {{1, 2}, {2, 2}, {3, 2}, {4, 2}}},
      {5, {{2, 4}, {3, 2}, {4, 2}}},
      {6, {{1, 3}, {2, 4}, {4, 2}}},
      {7, {{1, 4}, {2, 3}, {3, 3}, {4, 2}}},
      {8, {{1, 4}, {2, 3}, {3, 2}, {4, 2}}},
      {9, {{1, 3}, {2, 4}, {3, 5}, {4, 4}}},
      {10, {{1, 3}, {2, 4}, {3, 3}, {4, 3}, {5, 1}}},
      {0, {{1, 6}}},
      {11, {{1, 6}}},
      {-4, {{1, 6}}},
  };
  for (const auto& [wave, expected] : waves) EXPECT_EQ(gc().GetZombieLevel(wave), expected) << "wave " << wave;
}

// The name is the key, and adding a second message under a known name changes nothing and raises
// no error. The two AK47 messages differ in their English text, so comparing the whole stored
// message shows which one was kept.
TEST_F(GameConstRulesTest, FirstWeaponDescriptionOfANameStays) {
  WeaponMessage first{"AK47", "zhs-1", "zht-1", "en-1", "ja-1", "pt-1"};
  WeaponMessage second = first;
  second.english_Des = "en-2";
  WeaponMessage other{"AWP", "zhs-3", "zht-3", "en-3", "ja-3", "pt-3"};
  gc().AddWeaponMessageDeci(first);
  gc().AddWeaponMessageDeci(second);
  gc().AddWeaponMessageDeci(other);
  ASSERT_EQ(gc().WeaponMessageDeci().size(), 2u);
  EXPECT_EQ(gc().WeaponMessageDeci().at("AK47"), first);
  EXPECT_EQ(gc().WeaponMessageDeci().at("AWP"), other);
}

// Tips have no key and are compared by all their fields. The copy that differs only in Portuguese
// is therefore a tip of its own, while the second "a" is dropped, and the list keeps the order of
// adding.
TEST_F(GameConstRulesTest, EqualTipsAreListedOnce) {
  TipsMessage nearly = Tip("a");
  nearly.portuguese_Des = "different";
  gc().AddTipsMessage(Tip("a"));
  gc().AddTipsMessage(Tip("b"));
  gc().AddTipsMessage(Tip("a"));
  gc().AddTipsMessage(nearly);
  EXPECT_THAT(gc()._listTips, ElementsAre(Tip("a"), Tip("b"), nearly));
}

TEST_F(GameConstRulesTest, TipMessageSpeaksTheCurrentLanguage) {
  // With a single tip listed, the random draw has just one outcome, and the language alone decides
  // the text.
  gc().AddTipsMessage(Tip("only"));
  const std::vector<std::pair<GameLanguage, std::string>> cases = {
      {GameLanguage::English, "only-en"},
      {GameLanguage::ChineseSimplified, "only-zhs"},
      {GameLanguage::ChineseTraditional, "only-zht"},
      {GameLanguage::Japanese, "only-ja"},
      {GameLanguage::Portuguese, "only-pt"},
      {kUnknownLanguage, "only-en"},
  };
  for (const auto& [language, expected] : cases) {
    SetCurrentGameLanguage(language);
    EXPECT_EQ(gc().GetTipMessage(), expected) << static_cast<int>(language);
  }
}

TEST_F(GameConstRulesTest, TipMessageDrawsEveryTipThroughTheRuntimeRandom) {
  for (const char* stem : {"a", "b", "c", "d"}) gc().AddTipsMessage(Tip(stem));
  auto draw = [this](int n) {
    std::vector<std::string> picks;
    for (int i = 0; i < n; ++i) picks.push_back(gc().GetTipMessage());
    return picks;
  };
  // Seeding makes the 200 draws repeatable, so the check that all four tips turn up cannot pass on
  // one run and fail on another.
  rt().random().Seed(11);
  const std::vector<std::string> first = draw(200);
  EXPECT_EQ(std::set<std::string>(first.begin(), first.end()), (std::set<std::string>{"a-en", "b-en", "c-en", "d-en"}));
  // The first 200 draws have moved the generator on, so it must be seeded again before the replay.
  // The replay would differ if GetTipMessage drew from any other source of random numbers.
  rt().random().Seed(11);
  EXPECT_EQ(draw(200), first) << "the same seed replays the same tips";
}

}  // namespace
}  // namespace korvadine::test
