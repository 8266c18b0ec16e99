/*
 * Drives the match controller's window stack and compares three views of it: the controller's list
 * of types, the front root's own stack and the callbacks the windows received. Calls() hands back
 * the callbacks since it was last read, so each expectation covers just the steps before it. The
 * window manager keeps one window per type and reuses it, which is why a type can be on the stack
 * twice while a single window exists.
 */
#include "game/ui/ui_game_controller.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/ui/game_ui_root.h"
#include "game/ui/ui_window_manager.h"
#include "game/ui/ui_window_panel.h"
#include "tests/game/ui/window_fixture.h"

namespace korvadine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class UIGameControllerTest : public WindowTest {
 protected:
  void SetUp() override {
    // Written before the base SetUp and the load, so the scene is there when the runtime looks for
    // it.
    content_.Write("scenes/Match.scene.json", R"({"objects": [
      {"name": "UIGameController", "components": [{"type": "UIGameController"}],
       "children": [{"name": "Canvas", "children": [{"name": "UIRootMain", "components": [{"type": "GameUIRoot"}]}]}]}
    ]})");
    WindowTest::SetUp();
    rt().LoadScene("Match");
    rt().Step();
  }
  // Looked up on each call because loading the scene again replaces the controller; a reference
  // kept across LoadScene would point at the old one.
  UIGameController& Controller() { return *UIGameController::GetInstance(); }
};

TEST_F(UIGameControllerTest, SameTypeTwiceIsOnBothStacksTwiceAndEachPopRemovesOne) {
  UIGameController& c = Controller();
  ASSERT_NE(c.UIFrontMain(), nullptr) << "found below the controller by name";
  c.Push(UIType::Setting);
  c.Push(UIType::Setting);
  EXPECT_THAT(c.WindowStack(), ElementsAre(UIType::Setting, UIType::Setting));
  EXPECT_EQ(c.UIFrontMain()->WindowStack().size(), 2u);
  EXPECT_THAT(Calls(), ElementsAre("Setting Enable", "Setting Enable"));

  c.Pop();
  EXPECT_THAT(c.WindowStack(), ElementsAre(UIType::Setting));
  EXPECT_EQ(c.UIFrontMain()->WindowStack().size(), 1u);
  // The popped entry is disabled before the one beneath is entered. Both lines name Setting
  // because both entries stand for the same window.
  EXPECT_THAT(Calls(), ElementsAre("Setting Disable", "Setting Enter"));
}

TEST_F(UIGameControllerTest, EarlierWindowsGetNoCallbackAndPopUncoversThem) {
  UIGameController& c = Controller();
  c.Push(UIType::Settlement);
  c.Push(UIType::RatePlane);
  EXPECT_THAT(Calls(), ElementsAre("Settlement Enable", "RatePlane Enable"));
  // Replace swaps the top alone: [Settlement, RatePlane] becomes [Settlement, ShopPlane].
  // Settlement stays covered throughout, so it gets no Enter.
  c.Replace(UIType::ShopPlane);
  EXPECT_THAT(c.WindowStack(), ElementsAre(UIType::Settlement, UIType::ShopPlane));
  EXPECT_THAT(Calls(), ElementsAre("RatePlane Disable", "ShopPlane Enable"));
  c.Pop();
  EXPECT_EQ(c.GetCurrentUIType(), UIType::Settlement);
  EXPECT_THAT(Calls(), ElementsAre("ShopPlane Disable", "Settlement Enter"));
  c.Clear();
  EXPECT_EQ(c.GetCurrentUIType(), UIType::UnKnown);
  EXPECT_THAT(c.UIFrontMain()->WindowStack(), IsEmpty());
  EXPECT_THAT(Calls(), ElementsAre("Settlement Disable"));
}

TEST_F(UIGameControllerTest, PopOnAnEmptyStackDoesNothing) {
  UIGameController& c = Controller();
  EXPECT_EQ(c.GetCurrentUIType(), UIType::UnKnown);
  c.Pop();
  EXPECT_THAT(c.WindowStack(), IsEmpty());
  EXPECT_THAT(Calls(), IsEmpty());
}

TEST_F(UIGameControllerTest, WindowIsMadeOnceInItsWrapperAndAgainAfterItsSceneIsGone) {
  Controller().Push(UIType::Setting);
  // Held as a Ref because it turns false once the window is destroyed, which the check after the
  // reload needs; a raw pointer could not tell.
  engine::Ref<UIBaseWindow> first = UIWindowManager::GetInstance()->GetWindow(UIType::Setting);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->gameObject().name(), "Setting");
  UIWindowPanel* panel = first->GetUIWindowPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->gameObject().name(), "SettingPanel");
  EXPECT_EQ(first->transform().parent(), &panel->transform());
  EXPECT_EQ(panel->transform().parent(), &Controller().UIFrontMain()->transform());
  EXPECT_EQ(panel->window(), first.get());
  EXPECT_EQ(first->GetUIType(), UIType::Setting);
  Controller().Pop();
  Controller().Push(UIType::Setting);
  EXPECT_EQ(UIWindowManager::GetInstance()->GetWindow(UIType::Setting), first.get()) << "reopened, not made again";

  rt().LoadScene("Match");
  rt().Step();
  EXPECT_FALSE(first) << "went with its scene";
  EXPECT_EQ(Controller().GetCurrentUIType(), UIType::UnKnown) << "a new scene starts with an empty stack";
  // Drops whatever the reload reported, so the last expectation sees the new push alone.
  Calls();
  Controller().Push(UIType::Setting);
  UIBaseWindow* second = UIWindowManager::GetInstance()->GetWindow(UIType::Setting);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetUIWindowPanel()->transform().parent(), &Controller().UIFrontMain()->transform());
  EXPECT_THAT(Calls(), ElementsAre("Setting Enable"));
}

}  // namespace
}  // namespace korvadine::test
