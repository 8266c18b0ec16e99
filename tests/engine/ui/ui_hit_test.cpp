/*
 * Checks that simulated taps and drags respect what covers a widget on screen, even when the
 * widget is addressed by its path. Build lays out a menu with a click-counting button, a case adds
 * or changes canvases and graphics, and the results of path calls (FindTappable, Tap, Drag) are
 * set beside those of position calls (RaycastAt, TapAt). The counters show whether a click really
 * arrived, independent of what a call returned. Build has to run before menu and button are used.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/camera.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_driver.h"
#include "tests/engine/ui/ui_test_helpers.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::ui::Button;
using engine::ui::Canvas;
using engine::ui::EventTrigger;
using engine::ui::EventTriggerType;
using engine::ui::Image;

constexpr Vec2 kScreenCentre{960, 540};  // the default 1920x1080 screen

// A menu canvas with Panel/Button_Play (an image and a button, clicks counted) in the middle of
// the screen, and whatever a case puts over, under or into it.
class UiHitTest : public korvadine::test::UiTest {
 protected:
  // Called by the tests rather than from SetUp, so that a table can start afresh for each case.
  // The counter is reset too, because the cases compare it with absolute numbers.
  void Build() {
    Start();
    clicks = 0;
    menu = MakeCanvas("Menu");
    GameObject* panel = Node("Panel", menu);
    button = Node("Button_Play", panel);
    button->AddComponent<Image>();
    button->AddComponent<Button>();
    CountClicks(button, &clicks);
  }
  // Made after the menu, so at an equal sorting order it lies on top: Popup(0) covers the button
  // and Popup(-1) does not.
  GameObject* Popup(int sortingOrder) {
    GameObject* canvas = MakeCanvas("Popup");
    canvas->GetComponent<Canvas>()->sortingOrder = sortingOrder;
    return canvas;
  }
  // A graphic stretched over its whole parent.
  Image* FullScreenMask(GameObject* parent, const char* name = "Mask") {
    GameObject* mask = Node(name, parent, {0, 0});
    // With anchors in opposite corners, the size passed to Node is added to the parent's size; {0,
    // 0} therefore gives exactly the parent's area.
    Rt(mask).anchorMin = {0, 0};
    Rt(mask).anchorMax = {1, 1};
    return mask->AddComponent<Image>();
  }
  // Counts the clicks that reach `go`.
  void CountClicks(GameObject* go, int* count) {
    // The listener keeps the raw pointer, so the counter must live as long as clicks can reach the
    // object.
    go->AddComponent<EventTrigger>()->AddListener(EventTriggerType::PointerClick,
                                                  [count](engine::ui::PointerEventData&) { ++*count; });
  }

  GameObject* menu = nullptr;
  GameObject* button = nullptr;
  int clicks = 0;
};

TEST_F(UiHitTest, CoveredButtonCannotBeTappedByPath) {
  struct Case {
    const char* name;
    std::function<void()> setup;
    bool tappable;
    const char* fingerLandsOn;  // who TapAt at the button's centre reaches; "" for nobody
  };
  const std::vector<Case> cases = {
      {"nothing_over_it", [] {}, true, "Button_Play"},
      {"mask_on_higher_canvas", [this] { FullScreenMask(Popup(1)); }, false, ""},
      {"mask_on_later_canvas_of_same_order", [this] { FullScreenMask(Popup(0)); }, false, ""},
      {"mask_on_lower_canvas", [this] { FullScreenMask(Popup(-1)); }, true, "Button_Play"},
      {"lower_canvas_sorted_below_despite_hierarchy",
       [this] {
         // The popup comes later in the hierarchy but has order 1 against 2, so sorting order
         // decides before creation order does.
         menu->GetComponent<Canvas>()->sortingOrder = 2;
         FullScreenMask(Popup(1));
       },
       true, "Button_Play"},
      {"mask_as_later_sibling", [this] { FullScreenMask(menu); }, false, ""},
      {"mask_as_earlier_sibling", [this] { FullScreenMask(menu)->transform().SetAsFirstSibling(); }, true,
       "Button_Play"},
      {"mask_not_a_raycast_target", [this] { FullScreenMask(Popup(1))->raycastTarget = false; }, true, "Button_Play"},
      {"transparent_mask_still_blocks", [this] { FullScreenMask(Popup(1))->color.a = 0; }, false, ""},
      {"mask_disabled", [this] { FullScreenMask(Popup(1))->SetEnabled(false); }, true, "Button_Play"},
      {"mask_inactive", [this] { FullScreenMask(Popup(1))->gameObject().SetActive(false); }, true, "Button_Play"},
      {"mask_canvas_disabled",
       [this] {
         GameObject* popup = Popup(1);
         FullScreenMask(popup);
         popup->GetComponent<Canvas>()->SetEnabled(false);
       },
       true, "Button_Play"},
      {"mask_beside_the_button",
       [this] {
         GameObject* corner = Node("Corner", Popup(1), {100, 100});
         corner->AddComponent<Image>();
         // The 100 px square moves to x 1210..1310 and misses the button's centre at x = 960. A
         // higher canvas blocks where it has a graphic, not across its whole area.
         Rt(corner).anchoredPosition = {300, 0};
       },
       true, "Button_Play"},
      {"own_label_child", [this] { Node("Label", button)->AddComponent<engine::ui::Text>(); }, true, "Button_Play"},
      {"child_with_its_own_handler",
       [this] {
         // The label in the case above has no handler, so its hit passes up to the button. The
         // badge has one and keeps the tap, although it is the button's own child.
         GameObject* badge = Node("Badge", button);
         badge->AddComponent<Image>();
         badge->AddComponent<EventTrigger>();
       },
       false, "Badge"},
      {"camera_canvas_stays_under_overlays",
       [this] {
         auto* camera = rt().CreateGameObject("UiCamera")->AddComponent<engine::ui::Camera>();
         // Order 10 would win among overlay canvases, but the render mode is compared first.
         GameObject* popup = Popup(10);
         popup->GetComponent<Canvas>()->renderMode = Canvas::RenderMode::ScreenSpaceCamera;
         popup->GetComponent<Canvas>()->worldCamera = camera;
         FullScreenMask(popup);
       },
       true, "Button_Play"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build();
    c.setup();
    // The query and the tap must agree, so that code can ask first and rely on the answer.
    EXPECT_EQ(engine::ui::FindTappable(rt(), "Menu/Panel/Button_Play") != nullptr, c.tappable);
    EXPECT_EQ(engine::ui::Tap(rt(), "Menu/Panel/Button_Play"), c.tappable);
    EXPECT_EQ(clicks, c.tappable ? 1 : 0) << "nothing reaches a covered button";

    // The second tap goes by position and does not know about the button, so a reachable button
    // now counts 2 clicks and a covered one still 0.
    GameObject* reached = engine::ui::TapAt(rt(), kScreenCentre);
    EXPECT_EQ(reached ? reached->name() : std::string(), c.fingerLandsOn);
    EXPECT_EQ(clicks, c.tappable ? 2 : 0);
  }
}

// The classic "tap outside to close": the mask takes the finger, the button under it stays still.
TEST_F(UiHitTest, MaskWithAHandlerTakesTheTapMeantForTheButtonUnderIt) {
  Build();
  GameObject* popup = Popup(1);
  int maskClicks = 0;
  CountClicks(&FullScreenMask(popup)->gameObject(), &maskClicks);
  GameObject* ok = Node("Button_Ok", popup, {200, 80});
  // Moves the button to y 200..280, clear of the screen centre, so the tap there meets the mask
  // alone.
  Rt(ok).anchoredPosition = {0, -300};
  ok->AddComponent<Image>();
  ok->AddComponent<Button>();
  int okClicks = 0;
  CountClicks(ok, &okClicks);

  EXPECT_FALSE(engine::ui::Tap(rt(), "Menu/Panel/Button_Play"));
  EXPECT_EQ(engine::ui::TapAt(rt(), kScreenCentre), rt().Find("Popup/Mask"));
  EXPECT_EQ(maskClicks, 1);
  EXPECT_TRUE(engine::ui::Tap(rt(), "Popup/Button_Ok")) << "a later sibling of the mask sits over it";
  EXPECT_EQ(okClicks, 1);
  // Still 1: the tap on the button did not also reach the mask beneath it.
  EXPECT_EQ(maskClicks, 1);
  EXPECT_EQ(clicks, 0);

  const Image* top = FullScreenMask(popup, "Top");
  // RaycastAt returns the graphic that was hit, while TapAt returns the object that handled the
  // tap. That is why the same point gives "Top" here and null below.
  EXPECT_EQ(engine::ui::RaycastAt(rt(), {5, 5}), top) << "newest sibling on top";
  EXPECT_EQ(engine::ui::TapAt(rt(), {5, 5}), nullptr) << "a plain blocker swallows the tap";
  // The older mask has a handler but lies under "Top", and the tap does not fall through to it.
  EXPECT_EQ(maskClicks, 1);
}

// A drag starts where the finger goes down: a slider half under a mask only drags from its free half.
TEST_F(UiHitTest, DragStartsOnlyWhereTheWidgetIsUncovered) {
  Build();
  // 200 px wide in the middle: x runs 860..1060; the mask covers x < 960.
  GameObject* volume = Node("Volume", menu, {200, 20});
  volume->AddComponent<Image>();
  auto* slider = volume->AddComponent<engine::ui::Slider>();
  slider->maxValue = 100;
  GameObject* mask = Node("LeftHalf", Popup(1), {960, 1080});
  // Anchors and pivot in the bottom-left corner make the 960 px width start at x = 0.
  Rt(mask).anchorMin = Rt(mask).anchorMax = Rt(mask).pivot = {0, 0};
  mask->AddComponent<Image>();

  // The start point, x = 900, is under the mask. The drag is refused as a whole, even though it
  // ends on the free half.
  EXPECT_FALSE(engine::ui::Drag(rt(), "Menu/Volume", {900, 540}, {1000, 540}, 1));
  EXPECT_FLOAT_EQ(slider->value(), 0);
  EXPECT_TRUE(engine::ui::Drag(rt(), "Menu/Volume", {1000, 540}, {1010, 540}, 1));
  // The value follows the finger's position, not the distance moved: (1010 - 860) / 200 = 0.75, or
  // 75 of 100. The 10 px of travel alone would give 5.
  EXPECT_FLOAT_EQ(slider->value(), 75);
}

}  // namespace
