/*
 * Checks the settings window in the menu and in a match, together with the quit window reached
 * from it. Tests open it through the lobby's button or push it onto the match's own stack, press
 * its widgets, and compare what the window shows with the stored data and with the part of the
 * game that should react. Where storage matters, Stop() and Start() begin a new run on the same
 * data. Audio has to be set up before the menu is entered, as the switch tests do.
 */
#include "game/ui/setting.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/device/prefs_store.h"
#include "engine/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "game/core/archive_data.h"
#include "game/core/audio_manager.h"
#include "game/core/resource_manager.h"
#include "game/match/game_manager.h"
#include "game/ui/quit_game.h"
#include "game/ui/ui_game_controller.h"
#include "game/ui/ui_window_manager.h"
#include "kits/fpc/player_input.h"
#include "tests/common/event_watcher.h"
#include "tests/game/ui/menu_scene_fixture.h"

namespace korvadine::test {
namespace {

class SettingTest : public MenuSceneTest {
 protected:
  // The audio service on its two sources, as the boot object carries it.
  void WithAudio() {
    engine::GameObject* audio = rt().CreateGameObject("AudioManager");
    // The names are the ones Source() looks up later, and both sources exist before the manager is
    // added to their parent.
    for (const char* name : {"AudioSource_Music", "AudioSource_Sound"})
      rt().CreateGameObject(name, &audio->transform())->AddComponent<engine::AudioSource>();
    audio->AddComponent<AudioManager>();
    // Needed because entering the menu loads a scene, which would otherwise destroy the audio
    // object.
    rt().DontDestroyOnLoad(audio);
  }
  // The menu with the settings window opened by the lobby's button.
  void OpenInMenu() {
    EnterMenu();
    ASSERT_TRUE(TapAndSettle(lobby->WidgetObject(MapChoosePlane::kButtonSetting)));
    // The cast gives null both when there is no window and when it is of another type; the next
    // check covers both.
    window = dynamic_cast<Setting*>(UIWindowManager::GetInstance()->GetWindow(UIType::Setting));
    ASSERT_NE(window, nullptr);
  }
  engine::GameObject* W(Setting::Widget w) const { return window->WidgetObject(w); }
  SensivitySlider& Sensitivity() const { return *window->gameObject().GetComponentInChildren<SensivitySlider>(); }
  static engine::AudioSource& Source(const char* name) {
    return *AudioManager::instance->transform().Find(name)->gameObject().GetComponent<engine::AudioSource>();
  }
  // The side the knob is on tells the state: -26 is on, 26 is off.
  float KnobX(Setting::Widget mark) const {
    return W(mark)->GetComponent<engine::ui::RectTransform>()->anchoredPosition.x;
  }

  Setting* window = nullptr;
};

TEST_F(SettingTest, TheMenuOffersMoreGamesAndLeavingAndAMatchRestartAndTheMenu) {
  OpenInMenu();
  EXPECT_TRUE(Shown(W(Setting::kButtonMoreGame)));
  EXPECT_TRUE(Shown(W(Setting::kButtonQuitGame)));
  EXPECT_FALSE(Shown(W(Setting::kButtonReload)));
  EXPECT_FALSE(Shown(W(Setting::kButtonBackMainIn)));
  EXPECT_EQ(TextOf(W(Setting::kTextVersion)), rt().device().facts().appVersion);

  PlayMatchScene("Outpost", GameType::Normal, "ChooseMapBtn_Normal1", 1);
  UIGameController::GetInstance()->Push(UIType::Setting);
  // The match replaces the menu, so the pointer to the menu's window must not be used any more and
  // is fetched anew.
  window = dynamic_cast<Setting*>(UIWindowManager::GetInstance()->GetWindow(UIType::Setting));
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(Shown(W(Setting::kButtonMoreGame)));
  EXPECT_FALSE(Shown(W(Setting::kButtonQuitGame)));
  EXPECT_TRUE(Shown(W(Setting::kButtonReload)));
  EXPECT_TRUE(Shown(W(Setting::kButtonBackMainIn)));
  ASSERT_TRUE(TapAndSettle(W(Setting::kButtonClose)));
  // UnKnown is what the controller reports when no window is open.
  EXPECT_EQ(UIGameController::GetInstance()->GetCurrentUIType(), UIType::UnKnown);
}

// Each switch: what a tap stores and what the game does with it at once.
struct SwitchCase {
  const char* name;
  Setting::Widget button;
  Setting::Widget mark;
  // Given without the "Korvadine" prefix, which the test puts in front when it reads the stored
  // value.
  const char* key;  // stored 1/0
  bool startsOn;
};

class Switches : public SettingTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(Switches, ATapStoresTheSwitchAppliesItAndTheNextOpeningShowsIt) {
  const SwitchCase& c = GetParam();
  WithAudio();
  // Watching starts before the window opens, so the exact count of 1 further down also proves that
  // opening it raises neither event.
  EventWatcher events;
  events.Watch(EventStringEnum::OnVolumeChanged);
  events.Watch(EventStringEnum::OnTeamHurtValueChanged);
  OpenInMenu();
  EXPECT_FLOAT_EQ(KnobX(c.mark), c.startsOn ? -26 : 26);
  ASSERT_TRUE(TapAndSettle(W(c.button)));
  const bool on = !c.startsOn;
  // The fallback of -1 tells a value that was never stored from a stored 0.
  EXPECT_EQ(rt().prefs().GetInt(std::string("Korvadine") + c.key, -1), on ? 1 : 0);
  EXPECT_FLOAT_EQ(KnobX(c.mark), on ? -26 : 26);
  const engine::Sprite* wanted = on ? window->_onBgSprite : window->_offBgSprite;
  EXPECT_EQ(W(c.button)->GetComponent<engine::ui::Image>()->sprite, wanted);
  ASSERT_NE(wanted, nullptr) << "the template gives both backgrounds";
  const std::string name = c.name;
  if (name == "music" || name == "sound") {
    EXPECT_EQ(events.Count(EventStringEnum::OnVolumeChanged), 1u);
    // Both audio switches start on, so the tap turns them off and their source must be silent. The
    // team switch starts off, so there the tap turns it on.
    EXPECT_FLOAT_EQ(Source(name == "music" ? "AudioSource_Music" : "AudioSource_Sound").volume, 0.0f);
  } else {
    EXPECT_EQ(events.Count(EventStringEnum::OnTeamHurtValueChanged), 1u);
    EXPECT_TRUE(ArchiveData::GetInstance()->GetTeamHurtIsOn());
  }
  // Reopened in a new run on the same data, the switch shows the stored state.
  Stop();
  Start();
  // The audio object ended with the old run and has to be built again, before the menu as before.
  WithAudio();
  OpenInMenu();
  EXPECT_FLOAT_EQ(KnobX(c.mark), on ? -26 : 26);
  // The new source must come up silent from the stored state alone; nothing is tapped in this run.
  if (name == "music") {
    EXPECT_FLOAT_EQ(Source("AudioSource_Music").volume, 0.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Switches,
    ::testing::Values(SwitchCase{"music", Setting::kButtonMusic, Setting::kCheckmarkMusic, "IsMusicOn", true},
                      SwitchCase{"sound", Setting::kButtonSound, Setting::kCheckmarkSound, "IsSoundOn", true},
                      SwitchCase{"teamhurt", Setting::kButtonTeamHurt, Setting::kCheckmarkTeamHurt, "IsTeamerHurt",
                                 false}),
    [](const auto& row) { return std::string(row.param.name); });

// Three values can differ here: the stored one is the slider's own, the raised one never falls
// below 0.05, and the label is a whole percentage. At 0 the archive keeps 0 while listeners get
// 0.05.
TEST_F(SettingTest, TheSliderStoresItsValueShowsItCutAndRaisesAtLeastTheLeastSensitivity) {
  struct Case {
    float value;
    float raised;
    const char* shown;
  };
  OpenInMenu();
  EXPECT_FLOAT_EQ(Sensitivity().GetSlider()->value(), 0.2f) << "the stored default";
  // The label is cut, not rounded: the float nearest to 0.53 lies slightly below it, so a hundred
  // times that is just under 53 and shows as 52.
  for (const Case& c : {Case{0.0f, 0.05f, "0"}, Case{0.53f, 0.53f, "52"}, Case{0.9f, 0.9f, "90"}}) {
    // A new watcher for each value starts its count at zero, so exactly one event per change can
    // be demanded.
    EventWatcher events;
    events.Watch(EventStringEnum::OnSensitivityValueChanged);
    Sensitivity().GetSlider()->SetValue(c.value);
    ASSERT_EQ(events.Count(EventStringEnum::OnSensitivityValueChanged), 1u) << c.value;
    EXPECT_FLOAT_EQ(std::get<0>(events.Of(EventStringEnum::OnSensitivityValueChanged)[0]), c.raised);
    EXPECT_EQ(TextOf(Under(&Sensitivity().gameObject(), "Text_SetValue")), c.shown);
    EXPECT_FLOAT_EQ(ArchiveData::GetInstance()->GetSensivityValue(), c.value);
  }
  ASSERT_TRUE(TapAndSettle(W(Setting::kButtonClose)));
  ASSERT_TRUE(TapAndSettle(lobby->WidgetObject(MapChoosePlane::kButtonSetting)));
  // The last value set in the loop, seen again after closing and reopening.
  EXPECT_FLOAT_EQ(Sensitivity().GetSlider()->value(), 0.9f);
}

TEST_F(SettingTest, InAMatchTheSliderReachesThePlayersLookAndTheMatchGoesOn) {
  PlayMatchScene("Outpost", GameType::Normal, "ChooseMapBtn_Normal1", 1);
  GameManager* gm = GameManager::Instance.get();
  ASSERT_NE(gm, nullptr);
  const int clockBefore = gm->GameTimeLeft();
  UIGameController::GetInstance()->Push(UIType::Setting);
  window = dynamic_cast<Setting*>(UIWindowManager::GetInstance()->GetWindow(UIType::Setting));
  ASSERT_NE(window, nullptr);
  Sensitivity().GetSlider()->SetValue(0.7f);
  auto* look = rt().Find("Player")->GetComponentInChildren<kits::PlayerInput>(true);
  ASSERT_NE(look, nullptr);
  EXPECT_FLOAT_EQ(look->mouseLookSensitivity.x, 0.7f);
  // Longer than one second, so a clock kept in whole seconds must have dropped at least once.
  Wait(1.5);
  EXPECT_LT(gm->GameTimeLeft(), clockBefore) << "the clock runs behind the window";
}

TEST_F(SettingTest, LeavingClosesTheSettingsFirstSoStayingShowsTheBareLobby) {
  OpenInMenu();
  ASSERT_TRUE(TapAndSettle(W(Setting::kButtonQuitGame)));
  // The quit window is reported by the second query, GetCurrentHTTPUIType; the ordinary one shows
  // that the settings are already closed.
  EXPECT_EQ(Menu().GetCurrentUIType(), UIType::UnKnown);
  EXPECT_EQ(Menu().GetCurrentHTTPUIType(), UIType::QuitGame);
  auto* quit = dynamic_cast<QuitGame*>(UIWindowManager::GetInstance()->GetWindow(UIType::QuitGame));
  ASSERT_NE(quit, nullptr);
  EXPECT_TRUE(Shown(quit->WidgetObject(QuitGame::kImageMiddleContent))) << "no banner without ads";
  EXPECT_FALSE(Shown(quit->WidgetObject(QuitGame::kImageDownContent)));
  ASSERT_TRUE(TapAndSettle(quit->WidgetObject(QuitGame::kButtonContinuePlay)));
  EXPECT_EQ(Menu().GetCurrentHTTPUIType(), UIType::UnKnown);
  EXPECT_FALSE(rt().device().quitRequested());
}

TEST_F(SettingTest, LeaveQuitsAMomentAfterThePressAndNothingStoredIsLost) {
  EnterMenu();
  rt().input().PressKey(engine::Key::Escape);
  Wait(0.1);
  auto* quit = dynamic_cast<QuitGame*>(UIWindowManager::GetInstance()->GetWindow(UIType::QuitGame));
  ASSERT_NE(quit, nullptr);
  ArchiveData::GetInstance()->SetPlayerMoney(4321);
  // A plain Tap, because the 0.1 s that TapAndSettle waits would run into the delay the next check
  // is about.
  ASSERT_TRUE(Tap(quit->WidgetObject(QuitGame::kButtonLeaveGame)));
  EXPECT_FALSE(rt().device().quitRequested()) << "a moment after the press";
  Wait(0.2);
  EXPECT_TRUE(rt().device().quitRequested());
  // A new run on the same data must find the amount that was set just before leaving.
  Stop();
  Start();
  EXPECT_EQ(ArchiveData::GetInstance()->GetPlayerMoney(), 4321);
}

}  // namespace
}  // namespace korvadine::test
