/*
 * Plays the lobby through its own buttons: the windows they open, the header, the way into a level
 * and the coins for a video. What the lobby reads while it comes up, such as archive values,
 * online hooks and the measured width, is written before EnterMenu. Windows sit on two separate
 * stacks, so a test that expects nothing open asks both. Play works in two steps: the first tap
 * shows the level select and the second loads the chosen scene.
 */
#include "game/ui/map_choose_plane.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "game/ads/ad_iron_sources_manager.h"
#include "game/core/archive_data.h"
#include "game/core/event_dispatcher.h"
#include "game/core/game_config.h"
#include "game/core/game_const.h"
#include "game/core/resource_manager.h"
#include "game/ui/map_level_plane.h"
#include "game/ui/menu_hooks.h"
#include "game/ui/ui_window_manager.h"
#include "game/ui/ui_window_panel.h"
#include "services/ads/simulated_ad_network.h"
#include "tests/game/ui/menu_scene_fixture.h"

namespace korvadine::test {
namespace {

using services::ads::ViewerEnding;

class MapChoosePlaneTest : public MenuSceneTest {
 protected:
  // Null when the manager has no window of this type.
  static engine::GameObject* WindowObject(UIType type) {
    UIBaseWindow* window = UIWindowManager::GetInstance()->GetWindow(type);
    return window ? &window->gameObject() : nullptr;
  }
  static engine::GameObject* InWindow(UIType type, std::string_view name) { return Under(WindowObject(type), name); }
  // UnKnown is what a stack reports when nothing is open on it. A window left on either one makes
  // this false.
  static bool BothStacksEmpty() {
    return Menu().GetCurrentUIType() == UIType::UnKnown && Menu().GetCurrentHTTPUIType() == UIType::UnKnown;
  }
};

// How the player opens a window from the lobby and how its own widgets (or the lobby's bottom bar)
// close it again.
struct OpenCase {
  // Also used as the suffix of the test's name, so it has to be unique in the table and made of
  // letters, digits and underscores.
  const char* name;
  MapChoosePlane::Widget opener;  // kWidgetCount: the device's back key
  UIType type;
  bool help;           // on the help stack
  const char* closer;  // in the window; empty: the lobby's own lobby button
};

class LobbyButtons : public MapChoosePlaneTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(LobbyButtons, EachOpensItsWindowAndTheWindowClosesByTap) {
  const OpenCase& c = GetParam();
  EnterMenu();
  // kWidgetCount is one past the real widgets and must not be looked up, so the back key is
  // handled apart. The key is only queued by the press; the short wait lets the menu act on it.
  if (c.opener == MapChoosePlane::kWidgetCount) {
    rt().input().PressKey(engine::Key::Escape);
    Wait(0.1);
  } else {
    ASSERT_TRUE(TapAndSettle(Widget(c.opener)));
  }
  // Asks the stack the window belongs on, so a window opened on the wrong one fails even though it
  // is visible.
  EXPECT_EQ(c.help ? Menu().GetCurrentHTTPUIType() : Menu().GetCurrentUIType(), c.type);
  ASSERT_TRUE(Shown(WindowObject(c.type)));
  engine::GameObject* closer = *c.closer ? InWindow(c.type, c.closer) : Widget(MapChoosePlane::kButtonLobby);
  ASSERT_TRUE(TapAndSettle(closer)) << (*c.closer ? c.closer : "the lobby button");
  // Checks both stacks, not just the one used, so that closing may not uncover or open something
  // else.
  EXPECT_TRUE(BothStacksEmpty());
  EXPECT_FALSE(Shown(WindowObject(c.type)));
  EXPECT_EQ(Errors(), 0);
}

// The shop and the medical kit button lead to the same window, so two rows share a type and a
// closer. The rank row has no closer of its own and is left through the lobby bar, which therefore
// has to stay within reach while that window is open.
INSTANTIATE_TEST_SUITE_P(
    Table, LobbyButtons,
    ::testing::Values(
        OpenCase{"settings", MapChoosePlane::kButtonSetting, UIType::Setting, false, "Button_Close"},
        OpenCase{"ranks", MapChoosePlane::kButtonRank, UIType::LeaderBoard, false, ""},
        OpenCase{"profile", MapChoosePlane::kButtonSelfInfo, UIType::SelfProfile, false, "Button_Close"},
        OpenCase{"quit", MapChoosePlane::kWidgetCount, UIType::QuitGame, true, "Button_ContinuePlay"},
        OpenCase{"sign_in", MapChoosePlane::kButtonSignIn, UIType::SignInPlane, true, "Button_Close"},
        OpenCase{"lucky_draw", MapChoosePlane::kButtonLuckDraw, UIType::LuckDrawPlane, true, "Button_Close"},
        OpenCase{"shop", MapChoosePlane::kButtonShop, UIType::ShopPlane, false, "Button_Back"},
        OpenCase{"medical_kits", MapChoosePlane::kButtonAddMedicalKit, UIType::ShopPlane, false, "Button_Back"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(MapChoosePlaneTest, PlayFirstOpensTheLevelSelectThenLoadsTheChosenScene) {
  EnterMenu();
  ASSERT_TRUE(TapAndSettle(Widget(MapChoosePlane::kButtonPlay)));
  EXPECT_TRUE(Shown(Widget(MapChoosePlane::kMapLevelChoose)));
  EXPECT_TRUE(Shown(Widget(MapChoosePlane::kImageLevelBG)));
  EXPECT_TRUE(BothStacksEmpty()) << "no loading yet";
  // A plain Tap without settling, so that the next checks still find the loading window up.
  ASSERT_TRUE(Tap(Widget(MapChoosePlane::kButtonPlay)));
  EXPECT_EQ(Menu().GetCurrentUIType(), UIType::Loading);
  EXPECT_FALSE(Shown(Widget(MapChoosePlane::kBottomPlane)));
  EXPECT_FALSE(Shown(Widget(MapChoosePlane::kTopPlane)));
  // The same key opens the quit question from the bare lobby, as the "quit" row shows; during
  // loading it must do nothing.
  rt().input().PressKey(engine::Key::Escape);
  rt().Step();
  EXPECT_EQ(Menu().GetCurrentHTTPUIType(), UIType::UnKnown) << "no quit question over the loading window";
  EXPECT_TRUE(rt().RunUntil([this] { return rt().activeScene().name() == "Outpost"; }, 30));
}

// The online side as the login component installs it: a name and head of its own, and a record of
// the windows it was handed.
class FakeOnline : public MenuOnlineHooks {
 public:
  // The list is borrowed: it stays with the test, which still reads it after the hooks themselves
  // have been moved into Install.
  explicit FakeOnline(std::vector<UIType>* opened) : opened_(opened) {}
  // Any index would do as long as it matches the sprite the test looks up, GetHeadSprite(2).
  int GetHeadIconIndex() override { return 2; }
  std::string GetSelfDisPlayName() override { return "Ace"; }
  void OnWindowOpened(UIBaseWindow& window) override { opened_->push_back(window.GetUIType()); }

 private:
  std::vector<UIType>* opened_;
};

TEST_F(MapChoosePlaneTest, TheOnlineIdentityIsShownAndTheOnlineWindowsAreHandedOver) {
  std::vector<UIType> opened;
  MenuOnlineHooks::Install(std::make_unique<FakeOnline>(&opened));
  // A local name that differs from the online one, so that seeing "Ace" proves the online name
  // wins.
  ArchiveData::GetInstance()->SetSelfName("Local");
  EnterMenu();
  EXPECT_EQ(TextOf(Widget(MapChoosePlane::kTextSelfName)), "Ace");
  EXPECT_EQ(Widget(MapChoosePlane::kImageSelfHead)->GetComponent<engine::ui::Image>()->sprite,
            ResourceManager::GetInstance()->GetHeadSprite(2));
  ASSERT_TRUE(TapAndSettle(Widget(MapChoosePlane::kButtonRank)));
  ASSERT_TRUE(TapAndSettle(Widget(MapChoosePlane::kButtonLobby)));
  ASSERT_TRUE(TapAndSettle(Widget(MapChoosePlane::kButtonSelfInfo)));
  // The profile is left through the lobby bar here, while the table closes it with its own button;
  // both ways have to work.
  ASSERT_TRUE(TapAndSettle(Widget(MapChoosePlane::kButtonLobby)));
  ASSERT_TRUE(TapAndSettle(Widget(MapChoosePlane::kButtonSetting)));
  // The settings window was opened last and is missing from the list: only the rank and profile
  // windows are handed over, in the order they were opened.
  EXPECT_EQ(opened, (std::vector<UIType>{UIType::LeaderBoard, UIType::SelfProfile}));
}

TEST_F(MapChoosePlaneTest, AChosenSceneThatDoesNotExistIsLoggedAndNothingLoads) {
  EnterMenu();
  ASSERT_TRUE(TapAndSettle(Widget(MapChoosePlane::kButtonPlay)));
  // Has to come after the level select is shown, because showing it writes the stored map's scene
  // into this same field and would replace "Nowhere".
  GameConst::GetInstance()->currentTargetSceneName = "Nowhere";
  ASSERT_TRUE(TapAndSettle(Widget(MapChoosePlane::kButtonPlay)));
  EXPECT_EQ(Errors(), 1);
  EXPECT_TRUE(BothStacksEmpty());
  // A load that starts hides the bottom bar, so its presence shows that the attempt ended before
  // that point.
  EXPECT_TRUE(Shown(Widget(MapChoosePlane::kBottomPlane)));
  // Leaves time for a delayed scene change to show itself.
  Wait(1);
  EXPECT_EQ(rt().activeScene().name(), "Start");
}

TEST_F(MapChoosePlaneTest, TheLobbyButtonLeavesTheLevelSelectForTheBareLobby) {
  EnterMenu();
  // The map button is a second way into the level select, next to the play button.
  ASSERT_TRUE(TapAndSettle(Widget(MapChoosePlane::kButtonMap)));
  ASSERT_TRUE(Shown(Widget(MapChoosePlane::kMapLevelChoose)));
  ASSERT_TRUE(TapAndSettle(Widget(MapChoosePlane::kButtonLobby)));
  EXPECT_FALSE(Shown(Widget(MapChoosePlane::kMapLevelChoose)));
  EXPECT_FALSE(Shown(Widget(MapChoosePlane::kImageLevelBG)));
}

TEST_F(MapChoosePlaneTest, TheHeaderShowsTheArchivesIdentityAndFollowsTheMedicalKitCount) {
  ArchiveData& archive = *ArchiveData::GetInstance();
  archive.SetSelfName("Hawk");
  archive.SetSelfCountryCode("ZZ");
  archive.SetPlayerMedicalKitNum(3, false);
  EnterMenu();
  EXPECT_EQ(TextOf(Widget(MapChoosePlane::kTextSelfName)), "Hawk");
  EXPECT_EQ(TextOf(Widget(MapChoosePlane::kTextMedicalKitNum)), "3");
  EXPECT_FALSE(Widget(MapChoosePlane::kImageCountry)->GetComponent<engine::ui::Image>()->enabled())
      << "a code without a flag hides the flag";
  archive.SetPlayerMedicalKitNum(5, false);
  // The event carries no number, so the header has to read the new count from the archive. The
  // archive is therefore changed first.
  Events().TriggerEvent(EventStringEnum::OnMedicalKitNumChanged);
  EXPECT_EQ(TextOf(Widget(MapChoosePlane::kTextMedicalKitNum)), "5");
  // The daily gift waits until it is collected.
  EXPECT_TRUE(Shown(Widget(MapChoosePlane::kSignInRedCircle)));
}

TEST_F(MapChoosePlaneTest, TheRateButtonOpensTheStoreLink) {
  EnterMenu();
  ASSERT_TRUE(TapAndSettle(Widget(MapChoosePlane::kButtonRate)));
  // An assertion rather than an expectation, since back() on an empty list would be undefined.
  ASSERT_EQ(rt().device().openedUrls().size(), 1u);
  EXPECT_EQ(rt().device().openedUrls().back(), GameConfig::RateGameAndroidUrl);
}

// The bottom bar's cells follow the measured screen width; the level grid gains a column only
// where the screen has room for it right of the view (none on this 1920-unit test screen).
struct WidthCase {
  float measured;
  // A fifth of the measured width: 1600 / 5 = 320 and 1334 / 5 = 266.8. With a measured width of 0
  // it is 384 instead.
  float cellWidth;
  // The measured width itself, or 1334 when 0 was measured. In that row the cell width is not a
  // fifth of it, so the two values fall back separately.
  float realWidth;
  int levelColumns;
};

class ScreenWidths : public MapChoosePlaneTest, public ::testing::WithParamInterface<WidthCase> {};

TEST_P(ScreenWidths, TheBottomBarTakesAFifthAndAWideScreenAddsALevelColumn) {
  const WidthCase& c = GetParam();
  // Set before the menu is entered, so that the lobby already finds the width when it lays out the
  // bar.
  Boot().screenWidth = c.measured;
  EnterMenu();
  ASSERT_TRUE(TapAndSettle(Widget(MapChoosePlane::kButtonMap)));
  EXPECT_FLOAT_EQ(Widget(MapChoosePlane::kBottomGrid)->GetComponent<engine::ui::GridLayoutGroup>()->cellSize.x,
                  c.cellWidth);
  EXPECT_FLOAT_EQ(lobby->RealScreenWidth(), c.realWidth);
  EXPECT_EQ(Widget(MapLevelPlane::kMapLevelGrid)->GetComponent<engine::ui::GridLayoutGroup>()->constraintCount,
            c.levelColumns);
}

INSTANTIATE_TEST_SUITE_P(Table, ScreenWidths,
                         ::testing::Values(WidthCase{0, 384, 1334, 8}, WidthCase{1334, 266.8f, 1334, 8},
                                           WidthCase{1600, 320, 1600, 8}));

TEST_F(MapChoosePlaneTest, AWatchedVideoPaysAThousandCoinsAndOneClosedEarlyPaysNothing) {
  // Both rounds call Start and then repeat the whole setup: the ending is configured first, then
  // the manager is added, then the menu is entered.
  for (ViewerEnding viewer : {ViewerEnding::Watch, ViewerEnding::Close}) {
    Start();
    services::ads::NetworkSettings settings;
    settings.viewer = viewer;
    services::ads::SimulatedAdNetwork::Of(rt()).Configure(settings);
    rt().CreateGameObject("AdIronSourcesManager")->AddComponent<AdIronSourcesManager>();
    EnterMenu();
    // The button may appear only some time after the menu is up, so it is waited for instead of
    // being tapped at once.
    ASSERT_TRUE(rt().RunUntil([this] { return Shown(Widget(MapChoosePlane::kButtonVideoReward)); }, 10));
    // Read just before the tap, so that only what the video pays is measured.
    const int before = ArchiveData::GetInstance()->GetPlayerMoney();
    ASSERT_TRUE(Tap(Widget(MapChoosePlane::kButtonVideoReward)));
    // The same wait for both endings: a video watched to the end has time to finish, and one
    // closed early has equal time to pay by mistake.
    Wait(40);
    if (viewer == ViewerEnding::Watch) {
      EXPECT_EQ(ArchiveData::GetInstance()->GetPlayerMoney(), before + 1000);
    } else {
      EXPECT_EQ(ArchiveData::GetInstance()->GetPlayerMoney(), before);
    }
  }
}

}  // namespace
}  // namespace korvadine::test
