/*
 * Pushes the Setting window through a match controller built by hand, then checks what the window
 * manager made: a wrapper and a window inside it that both stretch over their parent. The
 * wrapper's background can be switched off and on without touching the window, and a pop switches
 * off the wrapper itself.
 */
#include <gtest/gtest.h>

#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/game_ui_root.h"
#include "game/ui/ui_base_window.h"
#include "game/ui/ui_game_controller.h"
#include "game/ui/ui_window_manager.h"
#include "game/ui/ui_window_panel.h"
#include "tests/game/shipped_content_test.h"

namespace korvadine::test {
namespace {

using ShippedWindowsTest = ShippedContentTest;

TEST_F(ShippedWindowsTest, SettingOpensFullScreenInTheSharedWrapper) {
  Start();
  engine::GameObject* match = rt().CreateGameObject("UIGameController");
  // The root child is created before the controller is added, so it is already there whenever the
  // controller looks for it by name.
  rt().CreateGameObject("UIRootMain", &match->transform())->AddComponent<GameUIRoot>();
  UIGameController& controller = *match->AddComponent<UIGameController>();
  controller.Push(UIType::Setting);
  ASSERT_EQ(controller.GetCurrentUIType(), UIType::Setting);
  UIBaseWindow* window = UIWindowManager::GetInstance()->GetWindow(UIType::Setting);
  ASSERT_NE(window, nullptr);
  engine::GameObject& wrapper = window->GetUIWindowPanel()->gameObject();
  EXPECT_TRUE(wrapper.activeInHierarchy());
  auto* backdrop = wrapper.GetComponentInChildren<engine::ui::Image>();
  ASSERT_NE(backdrop, nullptr) << "the wrapper's background";
  for (engine::GameObject* full : {&wrapper, &window->gameObject()}) {
    const auto* rect = full->GetComponent<engine::ui::RectTransform>();
    ASSERT_NE(rect, nullptr) << full->name();
    // Anchors at opposite corners plus a zero sizeDelta give the rect its parent's size at any
    // resolution.
    EXPECT_EQ(rect->anchorMin, engine::Vec2(0, 0)) << full->name();
    EXPECT_EQ(rect->anchorMax, engine::Vec2(1, 1)) << full->name();
    EXPECT_EQ(rect->sizeDelta, engine::Vec2(0, 0)) << full->name();
  }
  // The backdrop hides on its own; the window stays.
  window->GetUIWindowPanel()->HideBg();
  EXPECT_FALSE(backdrop->gameObject().activeInHierarchy());
  EXPECT_TRUE(window->gameObject().activeInHierarchy());
  window->GetUIWindowPanel()->ShowBg();
  EXPECT_TRUE(backdrop->gameObject().activeInHierarchy());
  controller.Pop();
  EXPECT_FALSE(wrapper.activeSelf());
}

}  // namespace
}  // namespace korvadine::test
