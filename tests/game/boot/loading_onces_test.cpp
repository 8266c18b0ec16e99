/*
 * Checks what the boot object does for the game: it reads the phone, chooses settings from it, and
 * serves the rate prompt, delayed calls and the frame rate. Boot() passes `device` and `install`
 * on as the runtime starts, so a test sets them first. Booting again under the same `install` is a
 * second start that finds the stored preferences. Several tests skip the splash and add a
 * LoadingOnces themselves.
 */
#include "game/boot/loading_onces.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/device/prefs_store.h"
#include "game/boot/splash.h"
#include "game/core/archive_data.h"
#include "game/core/game_const.h"
#include "game/core/game_language.h"
#include "tests/game/boot/boot_fixture.h"

namespace korvadine::test {
namespace {

TEST_F(BootTest, SplashOpensTheMenuWithTheScreenMeasuredAndTheFrameRateFixed) {
  device.screenWidth = 2400;
  device.screenHeight = 1080;
  Boot();
  ASSERT_EQ(rt().activeScene().name(), "Start");
  LoadingOnces* once = LoadingOnces::Instance.get();
  ASSERT_NE(once, nullptr);
  EXPECT_EQ(once->gameObject().name(), "LoadingOnces");
  EXPECT_TRUE(once->gameObject().scene()->persistent());
  EXPECT_FLOAT_EQ(once->screenWidth, 2400);
  EXPECT_FLOAT_EQ(once->screenHeight, 1080);
  EXPECT_EQ(rt().device().display().targetFrameRate, 60);
  EXPECT_TRUE(rt().log().enabled()) << "the shipped title data keeps the log on";
  EXPECT_GE(rt().time().time(), 0.5) << "the splash waits before opening the menu";
}

TEST_F(BootTest, ASplashReturnedToKeepsTheOneBootObject) {
  Boot();
  LoadingOnces* first = LoadingOnces::Instance.get();
  ASSERT_NE(first, nullptr);
  rt().LoadScene("Splash");
  Frames(2);
  // Shows that the second splash really ran; otherwise a count of one boot object would prove
  // nothing.
  ASSERT_NE(Splash::instance.get(), nullptr);
  const std::vector<LoadingOnces*> all = rt().FindObjectsOfType<LoadingOnces>();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0], first);
  EXPECT_EQ(LoadingOnces::Instance.get(), first);
}

// What the phone's operating-system description makes of the phone, on the first start and on
// a second one after the player changed the sensitivity.
TEST_F(BootTest, PhoneClassByApiLevel) {
  struct Case {
    const char* os;
    int highEnemy, lowEnemy;
    bool rated;
    int qualityLevel;
    float sensitivity;
    bool highAI;
    int apiLevel;  // stored; -1: none
  };
  // In these rows the low enemy flag is set at 20 and below, the stored rating at 18, and the high
  // enemy and AI flags at 28. "API-xx" and "iOS 16.2" yield no level: they share the sensitivity
  // of 28 but the quality level of the older phones.
  const Case cases[] = {
      {"Android OS 9 / API-28 (PPR1)", 1, 0, false, 1, 0.2f, true, 28},
      {"Android OS 7.0 / API-24 (NRD90M)", 0, 0, false, 2, 0.32f, false, 24},
      {"Android OS 4.4W / API-20 (KTU84P)", 0, 1, false, 2, 0.32f, false, 20},
      {"Android OS 4.4 / API-19 (KOT49H)", 0, 1, false, 2, 0.32f, false, 19},
      {"Android OS 4.3 / API-18 (JSS15J)", 0, 1, true, 2, 0.32f, false, 18},
      {"Android OS / API-xx", 0, 0, false, 2, 0.2f, false, -1},
      {"iOS 16.2", 0, 0, false, 2, 0.2f, false, -1},
  };
  int installs = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.os);
    // In a shared folder, the sensitivity and flags stored by one row would still be there for the
    // next.
    install = "phone" + std::to_string(++installs);
    device.operatingSystem = c.os;
    Boot();
    engine::PrefsStore& prefs = rt().prefs();
    EXPECT_EQ(prefs.GetInt("KorvadineIsHighEnemyNum", 0), c.highEnemy);
    EXPECT_EQ(prefs.GetInt("KorvadineIsLowEnemyNum_ByPhoneLevel", 0), c.lowEnemy);
    EXPECT_EQ(prefs.GetInt("KorvadineRateUsOrNo", 0), c.rated ? 1 : 0);
    EXPECT_EQ(rt().device().display().qualityLevel, c.qualityLevel);
    EXPECT_FLOAT_EQ(ArchiveData::GetInstance()->GetSensivityValue(), c.sensitivity);
    EXPECT_EQ(prefs.GetInt("KorvadineHighAIQuality", 0), c.highAI ? 1 : 0);
    EXPECT_EQ(prefs.GetInt("KorvadinePlayerAPILevel", -1), c.apiLevel);
    EXPECT_EQ(prefs.GetInt("IsChangedSensivity", 0), 1);
    LoadingOnces::Instance->InGamePlayTimes = 3;
    EXPECT_EQ(LoadingOnces::Instance->IsCanShowRatePlane(), !c.rated);

    ArchiveData::GetInstance()->SetSensivityValue(0.5f);
    Boot();
    EXPECT_FLOAT_EQ(ArchiveData::GetInstance()->GetSensivityValue(), 0.5f) << "applied once per install";
    EXPECT_EQ(rt().device().display().qualityLevel, c.qualityLevel) << "the class is decided at every start";
  }
}

TEST_F(BootTest, ApiLevelIsTheTwoCharactersAfterTheFirstDash) {
  struct Case {
    const char* os;
    std::optional<int> level;
  };
  // "27 and more" has no dash, so reading starts at its first character and gives 27. "a-07-28" is
  // read after the first dash and gives 7. "API-2" has one character left where two are needed,
  // and "9x" is not a number.
  const Case cases[] = {
      {"Android OS 13 / API-33 (TP1A)", 33}, {"API-2", std::nullopt}, {"27 and more", 27},
      {"Android-9x", std::nullopt},          {"a-07-28", 7},          {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(LoadingOnces::ParseApiLevel(c.os), c.level) << c.os;
}

TEST_F(BootTest, SystemLanguageNamesTheInterfaceLanguage) {
  struct Case {
    const char* system;
    GameLanguage language;
  };
  // Matching is exact: "japanese" in lower case falls back to English, as do "Korean" and an empty
  // name.
  const Case cases[] = {
      {"Chinese", GameLanguage::ChineseSimplified},
      {"ChineseSimplified", GameLanguage::ChineseSimplified},
      {"ChineseTraditional", GameLanguage::ChineseTraditional},
      {"Japanese", GameLanguage::Japanese},
      {"Portuguese", GameLanguage::Portuguese},
      {"English", GameLanguage::English},
      {"Korean", GameLanguage::English},
      {"japanese", GameLanguage::English},
      {"", GameLanguage::English},
  };
  for (const Case& c : cases) EXPECT_EQ(LoadingOnces::LanguageOfSystem(c.system), c.language) << c.system;

  device.systemLanguage = "Portuguese";
  Boot();
  EXPECT_EQ(LoadingOnces::Instance->currentGameLanguage, GameLanguage::Portuguese);
  EXPECT_EQ(CurrentGameLanguage(), GameLanguage::Portuguese);
}

TEST_F(BootTest, RatePromptAtMostEveryThreeMatchesAndNeverOnceRated) {
  LoadingOnces& once = *rt().CreateGameObject("LoadingOnces")->AddComponent<LoadingOnces>();
  once.lastShowRatePlane = 3;
  struct Step {
    int played;
    bool allowed;
    int lastShown;
  };
  // A true answer also moves lastShowRatePlane, so asking has an effect. From 3, a count of 5 is
  // two matches on and refused; 6 is three on, allowed, and becomes the new mark; 8 is two on
  // again; 9 is allowed.
  const Step steps[] = {{5, false, 3}, {6, true, 6}, {8, false, 6}, {9, true, 9}};
  for (const Step& s : steps) {
    once.InGamePlayTimes = s.played;
    EXPECT_EQ(once.IsCanShowRatePlane(), s.allowed) << s.played;
    EXPECT_EQ(once.lastShowRatePlane, s.lastShown) << s.played;
  }
  ArchiveData::GetInstance()->SetRateUs();
  // 30 is 21 matches past the mark, so the rating is what refuses the prompt here.
  once.InGamePlayTimes = 30;
  EXPECT_FALSE(once.IsCanShowRatePlane());
  EXPECT_TRUE(once.isLocalPlayerRateUs);
  EXPECT_EQ(once.lastShowRatePlane, 9);
}

TEST_F(BootTest, ComingBackFromTheBackgroundRestoresTheTimeScale) {
  rt().CreateGameObject("LoadingOnces")->AddComponent<LoadingOnces>();
  rt().time().SetTimeScale(0);
  rt().SetApplicationPaused(true);
  EXPECT_EQ(rt().time().timeScale(), 0);
  rt().SetApplicationPaused(false);
  // The scale was 0 before the pause and comes back as 1: returning sets normal speed rather than
  // the earlier value.
  EXPECT_EQ(rt().time().timeScale(), 1);
}

TEST_F(BootTest, DelayedCallRunsOnceAfterItsTimeAndNotAfterTheObjectIsGone) {
  LoadingOnces& once = *rt().CreateGameObject("LoadingOnces")->AddComponent<LoadingOnces>();
  int calls = 0;
  once.DelayTimeCallback(1, [&] { ++calls; });
  rt().RunFor(0.9);
  EXPECT_EQ(calls, 0);
  rt().RunFor(0.2);
  EXPECT_EQ(calls, 1);
  rt().RunFor(2);
  EXPECT_EQ(calls, 1);

  once.DelayTimeCallback(1, [&] { ++calls; });
  // `once` must not be used after this. The callback touches only `calls`, which outlives the
  // object, so a late call would be counted.
  rt().Destroy(&once.gameObject());
  rt().RunFor(2);
  EXPECT_EQ(calls, 1);
}

// The level chooser and the results window read the level of the match last started here.
TEST_F(BootTest, EachStartedMatchLeavesItsLevelOnTheBootObject) {
  Boot();
  struct Case {
    const char* scene;
    GameType mode;
    int level;
  };
  for (const Case c : {Case{"Outpost", GameType::Normal, 7}, Case{"Depot", GameType::Defuse, 12},
                       Case{"Challenge", GameType::Challenge, 3}}) {
    // Chosen before LoadScene(), so that the match starts with this level. The three levels
    // differ, so one left by the match before cannot pass.
    GameConst& selection = *GameConst::GetInstance();
    selection.currentGameType = c.mode;
    selection.currentMapLevel = c.level;
    rt().LoadScene(c.scene);
    Frames(2);
    ASSERT_NE(LoadingOnces::Instance.get(), nullptr);
    EXPECT_EQ(LoadingOnces::Instance->currentLevel, c.level) << c.scene;
  }
}

TEST_F(BootTest, FrameRateIsFramesOverTheWindowOnceItIsExceeded) {
  LoadingOnces& once = *rt().CreateGameObject("LoadingOnces")->AddComponent<LoadingOnces>();
  // 0.03125 is 1/32, exact in binary, so 32 steps sum to exactly 1 with no rounding to tip it
  // over. The next call makes 33 frames in 1.03125 s, which is 32 a second, and both counters
  // return to 0.
  for (int i = 0; i < 32; ++i) once.MeasureFrameRate(0.03125f);
  EXPECT_EQ(once.m_FPS, 0) << "exactly the window has passed, not more";
  EXPECT_EQ(once.m_FrameCount, 32);
  once.MeasureFrameRate(0.03125f);
  EXPECT_FLOAT_EQ(once.m_FPS, 32);
  EXPECT_EQ(once.m_FrameCount, 0);
  EXPECT_EQ(once.timePassed, 0);
  EXPECT_EQ(once.FpsText(), "FPS: 32.00");
}

}  // namespace
}  // namespace korvadine::test
