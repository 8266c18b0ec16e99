#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/audio/audio_source.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/template.h"
#include "game/core/archive_data.h"
#include "game/core/event_dispatcher.h"
#include "game/core/game_const.h"
#include "game/match/game_manager.h"
#include "game/match/match_screens.h"
#include "game/register_game.h"
#include "kits/fpc/player_event_hub.h"
#include "kits/fpc/player_input.h"
#include "kits/touch/touch_pad.h"
#include "tests/common/event_watcher.h"
#include "tests/common/test_runtime.h"
#include "tests/game/match/game_manager_test_access.h"
#include "tests/game/shipped_content_test.h"

namespace korvadine {

namespace test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

using ::testing::AllOf;
using ::testing::Ge;
using ::testing::Le;
using ::testing::Pair;

// What the match asked of the screens.

class GameManagerFlowTest : public ShippedContentTest {
 protected:
  // Starts a match of `mode` on the shipped match scene and runs its first frame.
  GameManager& StartMatch(GameType mode, int level = 1, const std::string& scene = "Scene32") {
    Start();
    auto* sel = GameConst::GetInstance();
    sel->currentGameType = mode;
    sel->currentMapLevel = level;
    sel->currentTargetSceneName = scene;
    // A fresh watcher and a fresh call record drop whatever an earlier match in the same test left
    // behind. Both are ready before the scene loads, so nothing from this match's start is missed.
    watch = EventWatcher();
    watch.Watch(EventStringEnum::OnGameStateChanged);
    watch.Watch(EventStringEnum::OnGameEnd);
    screens = std::make_shared<ScreenCalls>();
    rt().LoadScene(scene);
    rt().Step();
    // In place of the scene's HUD, before the driver's first run.
    MatchScreens::Install(std::make_unique<RecordingScreens>(screens));
    EXPECT_TRUE(GameManager::Instance);
    return *GameManager::Instance;
  }
  // Looks the player up on each call, so after a second StartMatch it gives the hub of the new
  // scene's player. It needs a loaded scene that holds a "Player" with this component.
  kits::PlayerEventHub& hub() { return *rt().Find("Player")->GetComponent<kits::PlayerEventHub>(); }
  // Keeps repeats and their order, which matters where one frame announces GameEnd twice.
  std::vector<GameState> States() const {
    std::vector<GameState> out;
    for (const auto& [state] : watch.Of(EventStringEnum::OnGameStateChanged)) out.push_back(state);
    return out;
  }
  std::size_t GameEnds() const { return watch.Count(EventStringEnum::OnGameEnd); }

  EventWatcher watch;
  // Shared with the installed RecordingScreens, which MatchScreens owns, so a test can still read
  // the record after handing the screens over.
  std::shared_ptr<ScreenCalls> screens;
};

TEST_F(GameManagerFlowTest, ClockPerMode) {
  struct Case {
    GameType mode;
    int clock;
  };
  // Challenge is the one mode here whose clock starts at 900. TotalGameTime stays 600 for it too,
  // so the two values are not interchangeable.
  for (const Case c : {Case{GameType::Normal, 600}, Case{GameType::Team, 600}, Case{GameType::Zombie, 600},
                       Case{GameType::Challenge, 900}, Case{GameType::Unknown, 600}}) {
    GameManager& gm = StartMatch(c.mode);
    EXPECT_EQ(gm.GameTimeLeft(), c.clock) << ToString(c.mode);
    EXPECT_EQ(gm.TotalGameTime(), 600);
    EXPECT_EQ(gm.GetCurrentGameState(), GameState::Gaming);
    EXPECT_EQ(gm.CurrentGameType(), c.mode);
  }
}

TEST_F(GameManagerFlowTest, LongFrameTakesOneSecondAndEmptyClockFailsOnTheNextFrame) {
  GameManager& gm = StartMatch(GameType::Normal);
  // The clock drops by at most one second per frame: a frame of 3 s takes 600 to 599, not 597.
  rt().Step(3.0);
  EXPECT_EQ(gm.GameTimeLeft(), 599);
  gm.SetGameTimeLeft(1);
  rt().Step(3.0);
  EXPECT_EQ(gm.GameTimeLeft(), 0);
  EXPECT_EQ(gm.GetCurrentGameState(), GameState::Gaming) << "reported on the frame after";
  // Far too short to take another second, yet enough for the driver to notice the empty clock and
  // end the match.
  rt().Step(0.01);
  EXPECT_EQ(gm.GetCurrentGameState(), GameState::GameEnd);
  EXPECT_EQ(gm.CurrentGameResult(), GameResult::Fail);
  EXPECT_TRUE(gm.isGameEnd);
  rt().Step(0.5);
  EXPECT_EQ(gm.GameTimeLeft(), 0) << "the loop stops in GameEnd";
}

TEST_F(GameManagerFlowTest, IdleNormalMatchRunsOutTheClockAndEndsTwoSecondsLater) {
  GameManager& gm = StartMatch(GameType::Normal);
  // The limit of 700 s leaves room past the 600 s clock, so a clock that never ends the match
  // fails here instead of running forever.
  ASSERT_TRUE(rt().RunUntil([&] { return gm.GetCurrentGameState() == GameState::GameEnd; }, 700));
  EXPECT_NEAR(rt().time().time(), 600, 0.2);
  const double endedAt = rt().time().time();
  ASSERT_TRUE(rt().RunUntil([&] { return gm.HasEndRoutineRun(); }, 10));
  EXPECT_NEAR(rt().time().time() - endedAt, 2.0, 0.05);
  EXPECT_EQ(GameEnds(), 1u);
  EXPECT_THAT(States(), ElementsAre(GameState::GameEnd));
  // A settlement is a pair of whether the match was won and the seconds left on the clock.
  EXPECT_THAT(screens->settlements, ElementsAre(Pair(false, 0)));
  EXPECT_THAT(watch.Order(), ElementsAre("On_Game_State_Changed", "On_Game_End")) << "the end event follows the state";
  // The player is frozen.
  EXPECT_FALSE(rt().Find("Player")->GetComponent<kits::PlayerInput>()->AllowGameplayInput());
  EXPECT_EQ(rt().Find("LookPad"), nullptr);
  EXPECT_EQ(rt().Find("Attack"), nullptr);
  EXPECT_NE(rt().Find("WalkController"), nullptr);
}

TEST_F(GameManagerFlowTest, EmptyClockAndLastEnemyInOneFrameEndsAsAWin) {
  GameManager& gm = StartMatch(GameType::Normal);
  // Three equal numbers mean that no enemy is left to beat. The next test uses 3, 3, 2 for a match
  // with one still to go.
  GameManagerTestAccess::SetEnemies(gm, 2, 2, 2);
  gm.SetGameTimeLeft(0);
  rt().Step();
  // The empty clock and the last enemy both report in the same frame, so the state is announced
  // twice, but the win is the result that stands.
  EXPECT_THAT(States(), ElementsAre(GameState::GameEnd, GameState::GameEnd));
  EXPECT_EQ(gm.CurrentGameResult(), GameResult::Win);
  rt().RunFor(2.1);
  EXPECT_EQ(GameEnds(), 1u) << "one end routine";
  EXPECT_THAT(screens->settlements, ElementsAre(Pair(true, 0)));
}

TEST_F(GameManagerFlowTest, LastEnemyAndPlayerDeathInOneFrameIsAWin) {
  GameManager& gm = StartMatch(GameType::Normal);
  hub().Dead.Start();
  GameManagerTestAccess::SetEnemies(gm, 3, 3, 3);
  rt().Step();
  EXPECT_EQ(gm.CurrentGameResult(), GameResult::Win);

  GameManager& other = StartMatch(GameType::Team);
  // One enemy is left this time, so the player's death decides the match and the result is Fail.
  GameManagerTestAccess::SetEnemies(other, 3, 3, 2);
  hub().Dead.Start();
  rt().Step();
  EXPECT_EQ(other.GetCurrentGameState(), GameState::GameEnd);
  EXPECT_EQ(other.CurrentGameResult(), GameResult::Fail);
}

TEST_F(GameManagerFlowTest, DefuseWithBombsLeftRemindsOnceAndOnlyNewDefusers) {
  // The values lie on both sides of the limit: with 4 lifetime defusals the reminder still shows,
  // with 5 it does not.
  for (const int lifetimeDefused : {4, 5}) {
    GameManager& gm = StartMatch(GameType::Defuse);
    ArchiveData::GetInstance()->SetDefuseNum(lifetimeDefused);
    // No enemies are left but two bombs are. In Defuse that must not end the match; only the bomb
    // count reaching zero further down does.
    GameManagerTestAccess::SetEnemies(gm, 2, 2, 2);
    GameManagerTestAccess::SetBombs(gm, 2);
    rt().RunFor(3.0);
    EXPECT_EQ(gm.GetCurrentGameState(), GameState::Gaming);
    EXPECT_FALSE(gm.isGameEnd);
    const bool reminded = std::find(screens->tips.begin(), screens->tips.end(),
                                    "In the current mode you need to defuse all bombs to win!") != screens->tips.end();
    EXPECT_EQ(reminded, lifetimeDefused <= 4) << lifetimeDefused;
    EXPECT_EQ(gm.isShowModeTips, lifetimeDefused <= 4);
    GameManagerTestAccess::SetBombs(gm, 0);
    rt().Step();
    EXPECT_EQ(gm.CurrentGameResult(), GameResult::Win);
  }
}

TEST_F(GameManagerFlowTest, DrawOnlyStoresAndLaterResultsReplaceWithoutASecondRoutine) {
  GameManager& gm = StartMatch(GameType::Normal);
  gm.SetCurrentGameResult(GameResult::Draw);
  // Longer than the two seconds an end routine waits, so a routine started by the draw would have
  // shown itself by now.
  rt().RunFor(3);
  EXPECT_FALSE(gm.isGameEnd);
  EXPECT_EQ(GameEnds(), 0u);
  // Fail starts the end routine, and Win then replaces the stored result while that routine is
  // still waiting.
  gm.SetCurrentGameResult(GameResult::Fail);
  gm.SetCurrentGameResult(GameResult::Win);
  gm.SetGameTimeLeft(123);
  rt().RunFor(2.1);
  EXPECT_EQ(GameEnds(), 1u);
  ASSERT_EQ(screens->settlements.size(), 1u);
  EXPECT_TRUE(screens->settlements[0].first) << "the routine reads the result when it runs";
  // The range allows for a clock that loses up to three seconds during the wait.
  EXPECT_THAT(screens->settlements[0].second, AllOf(Le(123), Ge(120))) << "and the clock as it stands then";
}

TEST_F(GameManagerFlowTest, EnableResetsCountersAndAppliesStoredSettings) {
  Start();
  // Stored before the scene loads, so finding 0.7 on both axes afterwards shows that the driver
  // applied the archive's value.
  ArchiveData::GetInstance()->SetSensivityValue(0.7f);
  GameConst::GetInstance()->currentGameType = GameType::Normal;
  rt().LoadScene("Scene32");
  rt().Step();
  GameManager& gm = *GameManager::Instance;
  EXPECT_EQ(rt().Find("Player")->GetComponent<kits::PlayerInput>()->mouseLookSensitivity, engine::Vec2(0.7f, 0.7f));
  gm.killEnemyNum = 4;
  gm.headshotNum = 2;
  gm.SetEnabled(false);
  Events().TriggerEvent(EventStringEnum::OnSensitivityValueChanged, 0.3f);
  EXPECT_EQ(rt().Find("Player")->GetComponent<kits::PlayerInput>()->mouseLookSensitivity, engine::Vec2(0.7f, 0.7f))
      << "a disabled driver no longer listens";
  gm.SetEnabled(true);
  rt().Step();  // Start runs on the driver's first frame
  EXPECT_EQ(gm.KillEnemyNum(), 0);
  EXPECT_EQ(gm.HeadShotEnemyNum(), 0);
  EXPECT_TRUE(rt().Find("LookPad")->GetComponent<kits::TouchPad>()->keepTrackingOutside);
}

TEST_F(GameManagerFlowTest, ChallengeAnnouncesTheFirstWaveAfterOneSecond) {
  Start();
  std::vector<int> waves;
  // Registered before the scene loads, so a wave announced too early would be caught as well.
  Events().AddEventListener<int>("On_Zombie_Wave_Changed", this, "wave", [&](int w) { waves.push_back(w); });
  GameConst::GetInstance()->currentGameType = GameType::Challenge;
  rt().LoadScene("Scene32");
  rt().RunFor(0.9);
  EXPECT_TRUE(waves.empty());
  rt().RunFor(0.2);
  EXPECT_THAT(waves, ElementsAre(1));
}

TEST_F(GameManagerFlowTest, LetUsGoPlaysShortlyAfterStartExceptAgainstZombies) {
  for (const GameType mode : {GameType::Normal, GameType::Zombie}) {
    Start();
    // Kept across scene loads, so this object is still there when the match scene comes in.
    rt().DontDestroyOnLoad(rt().Instantiate(*rt().resources().Load<engine::Template>("LoadingOnce/LoadingOnce")));
    GameConst::GetInstance()->currentGameType = mode;
    rt().LoadScene("Scene32");
    // The two runs bracket the start of the clip: nothing by 0.25 s, played by 0.45 s.
    rt().RunFor(0.25);
    EXPECT_TRUE(engine::PlayLog(rt()).entries().empty());
    rt().RunFor(0.2);
    const auto& played = engine::PlayLog(rt()).entries();
    if (mode == GameType::Zombie) {
      EXPECT_TRUE(played.empty());
    } else {
      ASSERT_EQ(played.size(), 1u);
      EXPECT_EQ(played[0].clip, "Music/Let_Us_Go");
    }
  }
}

TEST_F(GameManagerFlowTest, SceneTypeAndSpecialLevels) {
  auto* sel = GameConst::GetInstance();
  EXPECT_EQ(sel->GetCurrentSceneType(), GameSceneType::Common) << "default Scene32";
  sel->currentTargetSceneName = "Scene1";
  EXPECT_EQ(sel->GetCurrentSceneType(), GameSceneType::BigRandomScene);
  // Asking for the scene type also leaves the answer in this field.
  EXPECT_EQ(sel->_currentSceneType, GameSceneType::BigRandomScene);
  // Three runs of levels 20 apart: 9 to 69, 15 to 75 and 18 to 78. ElementsAre fixes their order
  // too.
  EXPECT_THAT(sel->GetSceneSpecialLevels(GameSceneType::BigRandomScene),
              ElementsAre(9, 29, 49, 69, 15, 35, 55, 75, 18, 38, 58, 78));
  EXPECT_TRUE(sel->GetSceneSpecialLevels(GameSceneType::Common).empty());
}

TEST_F(GameManagerFlowTest, MissingPlayerIsRefusedAtCreation) {
  // A manager and a look pad, but neither a player nor a spawn pool.
  content_.Write("scenes/Broken.scene.json",
                 R"({"objects": [{"name": "GameManager", "components": [{"type": "GameManager"}]},
                                 {"name": "LookPad", "components": [{"type": "TouchPad"}]}]})");
  auto c = RuntimeTest::config();
  Stop();  // a data folder takes one runtime at a time
  runtime_ = std::make_unique<engine::Runtime>(c);
  rt().LoadScene("Broken");
  // LoadScene stays outside the try because the scene is built during Step, which is where the
  // error comes out. Catching it by hand lets the test check that the message names the object.
  try {
    rt().Step();
    FAIL() << "expected an error";
  } catch (const std::logic_error& e) {
    EXPECT_THAT(e.what(), HasSubstr("\"Spawn Pool\""));
  }
}

}  // namespace
}  // namespace test
}  // namespace korvadine
