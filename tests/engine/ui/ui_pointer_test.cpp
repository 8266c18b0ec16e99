/*
 * Drives Tap and Drag against live UI objects and checks which targets accept a press, which
 * events arrive in what order, and which positions they carry. MakeWindow builds a canvas, panel
 * and button, listeners write to locals of the test, and the driver then finds the button by its
 * object path. The logs and counters are captured by reference or pointer, so they must stay alive
 * while events are being delivered.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/graphic.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_driver.h"
#include "tests/engine/ui/ui_test_helpers.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::ui::Button;
using engine::ui::EventTrigger;
using engine::ui::EventTriggerType;
using engine::ui::PointerEventData;

// Record subscribes once per entry, so an event type left out here would never show up in a log.
constexpr EventTriggerType kAllTypes[] = {EventTriggerType::PointerEnter, EventTriggerType::PointerExit,
                                          EventTriggerType::PointerDown,  EventTriggerType::PointerUp,
                                          EventTriggerType::PointerClick, EventTriggerType::BeginDrag,
                                          EventTriggerType::Drag,         EventTriggerType::EndDrag};

const char* Name(EventTriggerType t) {
  switch (t) {
    case EventTriggerType::PointerEnter: return "Enter";
    case EventTriggerType::PointerExit: return "Exit";
    case EventTriggerType::PointerDown: return "Down";
    case EventTriggerType::PointerUp: return "Up";
    case EventTriggerType::PointerClick: return "Click";
    case EventTriggerType::BeginDrag: return "BeginDrag";
    case EventTriggerType::Drag: return "Drag";
    case EventTriggerType::EndDrag: return "EndDrag";
  }
  // Reached only by a value outside the cases above; the "?" would then fail the comparison with
  // the expected names.
  return "?";
}

class UiPointerTest : public korvadine::test::UiTest {
 protected:
  // Canvas/Panel/Button_Close with an image and a button counting clicks.
  struct Window {
    GameObject* canvas;
    GameObject* panel;
    GameObject* button;
    Button* widget;
    engine::ui::Image* image;
  };
  // The button's path becomes canvasName + "/Panel/Button_Close", which is what the tests hand to
  // the driver. The click listener keeps the raw `clicks` pointer, so the counter must outlive the
  // clicks.
  Window MakeWindow(const std::string& canvasName, int* clicks) {
    Window w{};
    w.canvas = MakeCanvas(canvasName);
    w.panel = Node("Panel", w.canvas);
    w.button = Node("Button_Close", w.panel);
    w.image = w.button->AddComponent<engine::ui::Image>();
    w.widget = w.button->AddComponent<Button>();
    w.widget->onClick.Add([clicks] { ++*clicks; });
    return w;
  }
  // Notes every event an EventTrigger on `go` receives, with the press object and position.
  EventTrigger* Record(GameObject* go, std::vector<std::string>& log, std::vector<PointerEventData>* data = nullptr) {
    auto* trigger = go->AddComponent<EventTrigger>();
    for (EventTriggerType t : kAllTypes) {
      trigger->AddListener(t, [&log, data, t](PointerEventData& d) {
        log.emplace_back(Name(t));
        // Stores a copy, so the entry keeps the values the event had at this moment. Name and data
        // are pushed together, so indices match as long as nothing else writes to the log.
        if (data) data->push_back(d);
      });
    }
    return trigger;
  }
};

TEST_F(UiPointerTest, TapClicksOnlyWhatAFingerCouldPress) {
  struct Case {
    const char* name;
    std::function<void(Window&)> setup;
    bool tappable;
  };
  // Each setup breaks one link between the canvas and the button; "reactivated" checks that
  // switching the panel off leaves nothing behind once it is on again.
  const std::vector<Case> cases = {
      {"plain", [](Window&) {}, true},
      {"object_inactive", [](Window& w) { w.button->SetActive(false); }, false},
      {"parent_inactive", [](Window& w) { w.panel->SetActive(false); }, false},
      {"not_interactable", [](Window& w) { w.widget->interactable = false; }, false},
      {"button_disabled", [](Window& w) { w.widget->SetEnabled(false); }, false},
      {"image_disabled", [](Window& w) { w.image->SetEnabled(false); }, false},
      {"canvas_disabled", [](Window& w) { w.canvas->GetComponent<engine::ui::Canvas>()->SetEnabled(false); }, false},
      {"reactivated",
       [](Window& w) {
         w.panel->SetActive(false);
         w.panel->SetActive(true);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int clicks = 0;
    // A separate root name per case keeps the path pointing at this case's window and not at one
    // built earlier in the loop.
    const std::string root = std::string("Canvas_") + c.name;
    Window w = MakeWindow(root, &clicks);
    c.setup(w);
    EXPECT_EQ(engine::ui::Tap(rt(), root + "/Panel/Button_Close"), c.tappable);
    // Counted apart from Tap's result, since a refused tap must also leave the button unclicked.
    EXPECT_EQ(clicks, c.tappable ? 1 : 0);
  }
  EXPECT_FALSE(engine::ui::Tap(rt(), "Canvas_plain/Panel/Missing"));
  // An object with nothing to press is not a target either.
  EXPECT_FALSE(engine::ui::Tap(rt(), "Canvas_plain/Panel"));
}

TEST_F(UiPointerTest, TapDeliversEachEventToEveryHandlerInComponentOrder) {
  int clicks = 0;
  Window w = MakeWindow("Canvas", &clicks);
  std::vector<std::string> log;
  std::vector<PointerEventData> data;
  // This second listener writes to the log but not to `data`, so six names are logged for five
  // recorded events.
  w.widget->onClick.Add([&log] { log.emplace_back("button"); });
  Record(w.button, log, &data);  // added after the button: hears each event after it

  ASSERT_TRUE(engine::ui::Tap(rt(), "Canvas/Panel/Button_Close"));
  // "button" comes from the Button's own click handling, which is why it stands between "Up" and
  // the trigger's "Click".
  EXPECT_EQ(log, (std::vector<std::string>{"Enter", "Down", "Up", "button", "Click", "Exit"}));
  // The default 1920x1080 screen with an unscaled canvas: the centred button sits mid-screen.
  for (const PointerEventData& d : data) {
    // Checked for Enter and Exit as well, so the press object must be set throughout the tap. The
    // position is 1920 / 2 and 1080 / 2.
    EXPECT_EQ(d.pointerPress, w.button);
    EXPECT_EQ(d.position, Vec2(960, 540));
  }
}

TEST_F(UiPointerTest, ClickThatClosesTheWindowEndsTheTap) {
  int clicks = 0;
  Window w = MakeWindow("Canvas", &clicks);
  // Deactivates the panel, and the button with it, while the click is still being delivered.
  w.widget->onClick.Add([&w] { w.panel->SetActive(false); });
  std::vector<std::string> log;
  Record(w.button, log);
  ASSERT_TRUE(engine::ui::Tap(rt(), "Canvas/Panel/Button_Close"));
  // The trigger comes after the button in component order, so by its turn the object is inactive
  // and neither Click nor Exit arrives.
  EXPECT_EQ(log, (std::vector<std::string>{"Enter", "Down", "Up"}));
  EXPECT_FALSE(engine::ui::Tap(rt(), "Canvas/Panel/Button_Close"));
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiPointerTest, DragSendsPressDragEventsAndReleaseButNoClick) {
  int clicks = 0;
  Window w = MakeWindow("Canvas", &clicks);
  std::vector<std::string> log;
  std::vector<PointerEventData> data;
  Record(w.button, log, &data);

  // Three steps split the (60, 30) path into moves of (20, 10): (120, 110), (140, 120) and (160,
  // 130).
  ASSERT_TRUE(engine::ui::Drag(rt(), "Canvas/Panel/Button_Close", {100, 100}, {160, 130}, 3));
  EXPECT_EQ(log, (std::vector<std::string>{"Down", "BeginDrag", "Drag", "Drag", "Drag", "EndDrag", "Up"}));
  EXPECT_EQ(clicks, 0);
  // Must stop the test on a mismatch, because the lines below index `data` directly.
  ASSERT_EQ(data.size(), 7u);
  EXPECT_EQ(data[0].position, Vec2(100, 100));
  // Index 0 is Down and 1 is BeginDrag, so the Drag events sit at 2 to 4.
  EXPECT_EQ(data[2].position, Vec2(120, 110));
  EXPECT_EQ(data[4].position, Vec2(160, 130));
  for (int i = 2; i <= 4; ++i) EXPECT_EQ(data[static_cast<std::size_t>(i)].delta, Vec2(20, 10));
  EXPECT_EQ(data[6].position, Vec2(160, 130));

  w.widget->interactable = false;
  EXPECT_FALSE(engine::ui::Drag(rt(), "Canvas/Panel/Button_Close", {0, 0}, {10, 0}, 1));
  // The refused drag sent nothing, not even a Down: the log still holds the seven earlier entries.
  EXPECT_EQ(log.size(), 7u);
}

}  // namespace
