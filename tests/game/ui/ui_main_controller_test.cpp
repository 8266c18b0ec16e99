/*
 * Exercises the menu's main and help window stacks through three views that must agree: the order
 * of window callbacks, the root each window hangs under and the stack contents. Calls() hands over
 * the callbacks logged since it was last read, so a bare Calls() throws away those of the set-up.
 * Further tests cover the particle layer of the two cameras, quitting with the back key and the
 * banners that Clear() hides.
 */
#include "game/ui/ui_main_controller.h"

#include <memory>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/ui/camera.h"
#include "engine/ui/rect_transform.h"
#include "game/ads/ad_iron_sources_manager.h"
#include "game/ads/admob_ads_banners.h"
#include "game/ui/game_ui_root.h"
#include "game/ui/menu_hooks.h"
#include "game/ui/ui_game_controller.h"
#include "game/ui/ui_window_manager.h"
#include "game/ui/ui_window_panel.h"
#include "services/ads/mediation_sdk.h"
#include "services/ads/simulated_ad_network.h"
#include "tests/game/shipped_content_test.h"
#include "tests/game/ui/window_fixture.h"

namespace korvadine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class UIMainControllerTest : public WindowTest {
 protected:
  // The menu's three roots (the front one on a canvas) and the controller with its two cameras.
  UIMainController& Menu() {
    // The controller component goes on last, when the roots, the canvas and both child cameras are
    // already in place. Each call builds a new set of objects, so a test calls this once per
    // runtime.
    for (const char* name : {"UIRootBack", "UIRootFront", "UIRootHelp"})
      rt().CreateGameObject(name)->AddComponent<GameUIRoot>();
    front_ = rt().Find("UIRootFront")->AddComponent<engine::ui::Canvas>();
    engine::GameObject* controller = rt().CreateGameObject("UIMainController");
    rt().CreateGameObject("UICameraFront", &controller->transform())->AddComponent<engine::ui::Camera>();
    rt().CreateGameObject("UICameraBack", &controller->transform())->AddComponent<engine::ui::Camera>();
    return *controller->AddComponent<UIMainController>();
  }
  // Only for a type that has been pushed before, as the chain is followed without a null test. A
  // popped window still answers here: it is kept and made inactive, which the activeSelf checks
  // rely on.
  static engine::GameObject& Wrapper(UIType type) {
    return UIWindowManager::GetInstance()->GetWindow(type)->GetUIWindowPanel()->gameObject();
  }
  static engine::Transform* ParentOf(UIType type) { return Wrapper(type).transform().parent(); }
  // Null until Menu() has run; the runtime owns the canvas.
  engine::ui::Canvas* front_ = nullptr;
};

TEST_F(UIMainControllerTest, ShopOverSettingCoversItOnTheBackRootAndPoppingUncoversIt) {
  UIMainController& menu = Menu();
  menu.Push(UIType::Setting);
  EXPECT_EQ(front_->renderMode, engine::ui::Canvas::RenderMode::ScreenSpaceCamera);
  menu.Push(UIType::ShopPlane);
  // The covered window gets Exit rather than Disable because it stays active, and it gets it
  // before the new window's Enable. That is also why the pop below brings Enter and not a second
  // Enable.
  EXPECT_THAT(Calls(), ElementsAre("Setting Enable", "Setting Exit", "ShopPlane Enable"));
  EXPECT_EQ(ParentOf(UIType::Setting), &menu.uiRootBack()->transform());
  EXPECT_TRUE(Wrapper(UIType::Setting).activeSelf()) << "covered, still visible";
  EXPECT_EQ(ParentOf(UIType::ShopPlane), &menu.uiRootFrontMain()->transform());

  menu.Pop();
  EXPECT_THAT(Calls(), ElementsAre("ShopPlane Disable", "Setting Enter")) << "no second Enable";
  EXPECT_EQ(menu.GetCurrentUIType(), UIType::Setting);
  EXPECT_EQ(ParentOf(UIType::Setting), &menu.uiRootFrontMain()->transform());
  EXPECT_FALSE(Wrapper(UIType::ShopPlane).activeSelf());
  EXPECT_THAT(menu.uiRootBack()->WindowStack(), IsEmpty());
}

TEST_F(UIMainControllerTest, PushingATypeBelowTheTopPopsToItAndTheTopTypeDoesNothing) {
  UIMainController& menu = Menu();
  menu.Push(UIType::Setting);
  menu.Push(UIType::ShopPlane);
  menu.Push(UIType::LeaderBoard);
  Calls();
  // The stack is Setting, ShopPlane, LeaderBoard, so this takes two pops. Each one disables the
  // top and enters the window beneath, which is why ShopPlane gets an Enter just before its own
  // Disable.
  menu.Push(UIType::Setting);
  EXPECT_THAT(Calls(), ElementsAre("LeaderBoard Disable", "ShopPlane Enter", "ShopPlane Disable", "Setting Enter"));
  EXPECT_THAT(menu.WindowStack(), ElementsAre(UIType::Setting));

  menu.Push(UIType::Setting);
  EXPECT_THAT(Calls(), IsEmpty());
  EXPECT_THAT(menu.WindowStack(), ElementsAre(UIType::Setting));
  // The front root keeps a stack of its own, which must shrink along with the controller's: one
  // entry, not three or four.
  EXPECT_EQ(menu.uiRootFrontMain()->WindowStack().size(), 1u);
}

TEST_F(UIMainControllerTest, EmptyStacksAnswerUnKnownAndPopsDoNothing) {
  UIMainController& menu = Menu();
  EXPECT_EQ(menu.GetCurrentUIType(), UIType::UnKnown);
  EXPECT_EQ(menu.GetCurrentHTTPUIType(), UIType::UnKnown);
  menu.Pop();
  menu.HttpPop();
  EXPECT_THAT(Calls(), IsEmpty());
  EXPECT_THAT(menu.uiRootFrontMain()->WindowStack(), IsEmpty());
}

TEST_F(UIMainControllerTest, HelpStackLeavesTheMainWindowsCallbacksAlone) {
  UIMainController& menu = Menu();
  menu.Push(UIType::Setting);
  Calls();
  menu.HttpPush(UIType::QuitGame);
  menu.HttpPush(UIType::SignInPlane);
  menu.HttpPush(UIType::RatePlane);
  // Setting gets no Exit although pop-ups open over it, and a pop-up covered by the next one gets
  // none either.
  EXPECT_THAT(Calls(), ElementsAre("QuitGame Enable", "SignInPlane Enable", "RatePlane Enable"));
  EXPECT_EQ(ParentOf(UIType::QuitGame), &menu.uiRootHelp()->transform());
  menu.HttpPush(UIType::QuitGame);  // already below: popped to
  EXPECT_THAT(Calls(), ElementsAre("RatePlane Disable", "SignInPlane Disable")) << "no Enter beneath";
  EXPECT_THAT(menu.HttpWindowStack(), ElementsAre(UIType::QuitGame));

  // Both stacks end up empty, but only the main windows are disabled. QuitGame therefore stays
  // active although the help stack no longer lists it.
  menu.Clear();
  EXPECT_THAT(Calls(), ElementsAre("Setting Disable")) << "the help root's windows stay";
  EXPECT_EQ(menu.GetCurrentUIType(), UIType::UnKnown);
  EXPECT_EQ(menu.GetCurrentHTTPUIType(), UIType::UnKnown);
  EXPECT_TRUE(Wrapper(UIType::QuitGame).activeSelf());
}

TEST_F(UIMainControllerTest, TypeWithoutATemplateLogsOneErrorAndPushesNothing) {
  UIMainController& menu = Menu();
  // The match controller is tested beside the menu's, with its own root as a child. All three
  // stacks start with one window, so a failed call that dropped or replaced the top would show.
  engine::GameObject* match = rt().CreateGameObject("UIGameController");
  rt().CreateGameObject("UIRootMain", &match->transform())->AddComponent<GameUIRoot>();
  UIGameController& game = *match->AddComponent<UIGameController>();
  menu.Push(UIType::Setting);
  menu.HttpPush(UIType::QuitGame);
  game.Push(UIType::Settlement);
  Calls();

  struct Case {
    const char* what;
    void (*push)(UIMainController&, UIGameController&);
  };
  // The replace cases are the delicate ones: the current window must survive when its successor
  // cannot be made, so it may not be popped first.
  const Case cases[] = {
      {"main push", [](UIMainController& m, UIGameController&) { m.Push(UIType::LuckDrawPlane); }},
      {"main replace", [](UIMainController& m, UIGameController&) { m.Replace(UIType::LuckDrawPlane); }},
      {"help push", [](UIMainController& m, UIGameController&) { m.HttpPush(UIType::LuckDrawPlane); }},
      {"match push", [](UIMainController&, UIGameController& g) { g.Push(UIType::LuckDrawPlane); }},
      {"match replace", [](UIMainController&, UIGameController& g) { g.Replace(UIType::LuckDrawPlane); }},
  };
  for (const Case& c : cases) {
    // Cleared for each case so that the last log entry read below comes from this call and not
    // from an earlier one.
    rt().log().ClearRecent();
    c.push(menu, game);
    EXPECT_EQ(Errors(), 1) << c.what;
    ASSERT_FALSE(rt().log().recent().empty());
    EXPECT_THAT(rt().log().recent().back().text, HasSubstr("LuckDrawPlane")) << c.what;
    EXPECT_THAT(menu.WindowStack(), ElementsAre(UIType::Setting)) << c.what;
    EXPECT_THAT(menu.HttpWindowStack(), ElementsAre(UIType::QuitGame)) << c.what;
    EXPECT_THAT(game.WindowStack(), ElementsAre(UIType::Settlement)) << c.what;
    EXPECT_EQ(menu.uiRootFrontMain()->WindowStack().size(), 1u) << c.what;
    EXPECT_THAT(menu.uiRootBack()->WindowStack(), IsEmpty()) << c.what;
    EXPECT_THAT(Calls(), IsEmpty()) << c.what;
  }
}

TEST_F(UIMainControllerTest, ParticleLayerIsDrawnByWhicheverCameraShowsTheWindow) {
  UIMainController& menu = Menu();
  constexpr int kBit = 1 << 18;
  // The front camera starts with no layer and the back one with all of them, so each call has to
  // change both masks. Showing moves bit 18 from back to front, hiding moves it back. Comparing
  // whole masks also proves that no other layer changes.
  menu.frontUICamera()->cullingMask = 0;
  menu.backUICamera()->cullingMask = -1;
  menu.CameraShowUIParticle(true);
  EXPECT_EQ(menu.frontUICamera()->cullingMask, kBit);
  EXPECT_EQ(menu.backUICamera()->cullingMask, ~kBit);
  menu.CameraShowUIParticle(false);
  EXPECT_EQ(menu.frontUICamera()->cullingMask, 0);
  EXPECT_EQ(menu.backUICamera()->cullingMask, -1);
}

// ---- back key ----

struct CountingBackend : MenuBackKeyHooks::Backend {
  // Counts into a variable of the test, because Install takes the object over and leaves the test
  // no handle to ask.
  explicit CountingBackend(int& n) : cleared(n) {}
  void ClearPlayFabData() override { ++cleared; }
  int& cleared;
};
// Says that the wheel's window may not be changed or closed now, which must keep two quick presses
// from quitting.
struct SpinningWheel : MenuBackKeyHooks::LuckDraw {
  bool IsCanChangedOrClosedLuckDrawPlane() const override { return false; }
};

TEST_F(UIMainControllerTest, TwoBackPressesWithinHalfASecondQuitATenthLater) {
  struct Case {
    const char* what;
    double gap;
    bool backend;
    bool spinning;
    bool quits;
  };
  const Case cases[] = {
      {"0.3 s apart", 0.3, true, false, true},
      {"0.3 s apart, no backend component", 0.3, false, false, true},
      {"0.6 s apart: the first lapsed", 0.6, true, false, false},
      {"0.3 s apart while the wheel spins", 0.3, true, true, false},
  };
  for (const Case& c : cases) {
    // Each case needs a fresh runtime: a quit request or a hook left over from the case before
    // would spoil the result.
    Start();
    Menu();
    int cleared = 0;
    if (c.backend) MenuBackKeyHooks::Install(std::make_unique<CountingBackend>(cleared));
    if (c.spinning) MenuBackKeyHooks::Install(std::make_unique<SpinningWheel>());
    rt().input().PressKey(engine::Key::Escape);
    rt().RunFor(c.gap);
    rt().input().PressKey(engine::Key::Escape);
    // One step lets the second press be handled, and the quit must still be pending. The 0.15 s
    // after it outlast the delay of a tenth of a second. With a gap of 0.6 s the second press
    // counts as a new first one, so nothing is pending.
    rt().Step();
    EXPECT_FALSE(rt().device().quitRequested()) << c.what << ": not at once";
    rt().RunFor(0.15);
    EXPECT_EQ(rt().device().quitRequested(), c.quits) << c.what;
    // The data is cleared once, and only on the way to a quit: in the last two cases the backend
    // is installed but must stay uncalled.
    EXPECT_EQ(cleared, c.quits && c.backend ? 1 : 0) << c.what;
  }
}

// The shipped menu scene, with or without an ad manager whose banners have loaded.
class MenuBannersTest : public ShippedContentTest {};

TEST_F(MenuBannersTest, ClearingTheMenuHidesBothBannersAndEmptiesTheStacks) {
  for (const bool withAds : {true, false}) {
    SCOPED_TRACE(withAds ? "ad manager" : "no ad manager");
    Start();
    AdIronSourcesManager* ads = nullptr;
    if (withAds) {
      services::ads::NetworkSettings settings;
      // Every request gets an ad, so after the 1.5 s below both banners are there to be shown.
      settings.fillRate = 1;
      services::ads::SimulatedAdNetwork::Of(rt()).Configure(settings);
      ads = rt().CreateGameObject("AdManager")->AddComponent<AdIronSourcesManager>();
      rt().RunFor(1.5);
    }
    // The manager is made before this load and used after it, so it has to outlive the change of
    // scene.
    rt().LoadScene("Start");
    rt().Step();
    UIMainController* menu = UIMainController::GetInstance();
    ASSERT_NE(menu, nullptr);
    const auto rectangleShown = [&] { return services::ads::MediationSdk::Of(rt()).bannerOnScreen(); };
    // The second banner belongs to a component on the manager and may not have a view yet, so each
    // link is tested and a missing one counts as not shown.
    const auto fallbackShown = [&] {
      const auto* unit = ads ? ads->GetComponent<AdmobAds_Banner_Rectangle>() : nullptr;
      return unit && unit->bannerView() && unit->bannerView()->onScreen();
    };
    // Both banners must be up first, or the checks after Clear() would prove nothing. Without a
    // manager they hold trivially, and the pass shows that Clear() still empties the stacks.
    if (ads) {
      ASSERT_TRUE(ads->ShowBanner());
      ads->ShowBanner_Banner();
      ASSERT_TRUE(rectangleShown());
      ASSERT_TRUE(fallbackShown());
    }
    menu->Push(UIType::LeaderBoard);
    menu->HttpPush(UIType::SignInPlane);

    menu->Clear();
    EXPECT_FALSE(rectangleShown());
    EXPECT_FALSE(fallbackShown());
    EXPECT_EQ(menu->GetCurrentUIType(), UIType::UnKnown);
    EXPECT_EQ(menu->GetCurrentHTTPUIType(), UIType::UnKnown);
  }
}

}  // namespace
}  // namespace korvadine::test
