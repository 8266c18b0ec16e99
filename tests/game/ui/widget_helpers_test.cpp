/*
 * Tests small widget helpers on objects built in code: canvas scaling by screen shape, a blinking
 * arrow, a two-colour text gradient and a listener that routes pointer events to callbacks. The
 * first two restart the runtime for each case and step its clock to see the effect. The listener
 * tests deliver events straight to an object's handlers, and each callback is tied to an owner
 * object whose destruction silences it.
 */
#include <string>
#include <tuple>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/runtime.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/register_game.h"
#include "game/ui/arrow_color.h"
#include "game/ui/event_trigger_listener.h"
#include "game/ui/text_vertical_gradient_two_color.h"
#include "game/ui/ui_adaptation.h"
#include "tests/common/test_runtime.h"

namespace korvadine::test {
namespace {

using engine::ui::EventTriggerType;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class WidgetHelpersTest : public RuntimeTest {
 protected:
  void SetUp() override {
    // Runs before the base SetUp, so the game's component types are known by the time a runtime
    // exists.
    RegisterGameTypes();
    RuntimeTest::SetUp();
  }
  engine::RuntimeConfig config() override {
    engine::RuntimeConfig c = RuntimeTest::config();
    // The size is read when this runs, so a test that wants another screen sets width_ and height_
    // before calling Start().
    c.device.screenWidth = width_;
    c.device.screenHeight = height_;
    return c;
  }
  int width_ = 1920;
  int height_ = 1080;
};

TEST_F(WidgetHelpersTest, ScreensWiderThanTheReferenceMatchHeight) {
  struct Case {
    int width, height;
    float match;
  };
  // The shapes are 2.0, about 1.778 and about 1.779. The last two differ by a hair and both keep
  // matching width, so the limit lies between them and 2.0.
  for (const Case& c : {Case{2400, 1200, 1}, Case{1920, 1080, 0}, Case{1334, 750, 0}}) {
    width_ = c.width;
    height_ = c.height;
    Start();
    engine::GameObject* canvas = rt().CreateGameObject("Canvas");
    auto* scaler = canvas->AddComponent<engine::ui::CanvasScaler>();
    // Starts at neither expected result, so both 0 and 1 prove that the component wrote the value.
    scaler->matchWidthOrHeight = 0.5f;
    auto* adaptation = canvas->AddComponent<UIAdaptation>();
    EXPECT_EQ(UIAdaptation::defaultManager.get(), adaptation);
    rt().Step();
    EXPECT_EQ(scaler->matchWidthOrHeight, c.match) << c.width << "x" << c.height;
    adaptation->SetEnabled(false);
    EXPECT_FALSE(UIAdaptation::defaultManager);
  }
}

TEST_F(WidgetHelpersTest, ArrowBlinksEveryHalfSecondUntilDisabled) {
  constexpr float kDim = 0.4117647f;
  for (bool isToUnOpaque : {false, true}) {
    Start();
    engine::GameObject* arrow = rt().CreateGameObject("Image_Arrow");
    auto* image = arrow->AddComponent<engine::ui::Image>();
    auto* blink = arrow->AddComponent<ArrowColor>();
    blink->isToUnOpaque = isToUnOpaque;
    std::vector<float> alphas;
    rt().RunFor(0.4);
    alphas.push_back(image->color.a);  // nothing before the first half second
    // Moves to 0.55 s, so the samples fall at 0.55, 1.05 and 1.55 s, each just after a switch and
    // clear of rounding in the frame times.
    rt().RunFor(0.15);
    for (int i = 0; i < 3; ++i) {
      alphas.push_back(image->color.a);
      rt().RunFor(0.5);
    }
    // The flag picks which alpha comes first. When it is false the first switch writes 1 over an
    // alpha that is already 1, so the arrow first looks dim at 1.05 s.
    if (isToUnOpaque) {
      EXPECT_THAT(alphas, ElementsAre(1.0f, ::testing::FloatEq(kDim), 1.0f, ::testing::FloatEq(kDim)));
    } else {
      EXPECT_THAT(alphas, ElementsAre(1.0f, 1.0f, ::testing::FloatEq(kDim), 1.0f));
    }
    arrow->SetActive(false);
    const int switches = blink->changeTimes();
    // Two seconds would hold four more switches if the timer were still running. Enabling again
    // starts the count from zero.
    rt().RunFor(2);
    EXPECT_EQ(blink->changeTimes(), switches) << "cancelled when disabled";
    arrow->SetActive(true);
    EXPECT_EQ(blink->changeTimes(), 0);
  }
}

TEST_F(WidgetHelpersTest, GradientColoursEachGlyphsUpperAndLowerCornersInEightBits) {
  engine::GameObject* label = rt().CreateGameObject("Text_Title");
  auto* text = label->AddComponent<engine::ui::Text>();
  text->text = "ab";
  text->color = {1, 1, 1, 1};
  auto* gradient = label->AddComponent<TextVerticalGradientTwoColor>();
  gradient->colorTop = {0.5f, 0.25f, 1, 1};
  // Colours pass through 8 bits per channel: 0.5 * 255 = 127.5 rounds to 128 and 0.25 * 255 =
  // 63.75 to 64. Comparing with the plain floats would fail.
  const engine::Color top{128 / 255.0f, 64 / 255.0f, 1, 1};
  const engine::Color bottom{0, 1, 0, 1};  // the default
  std::vector<engine::Color> colours;
  for (const auto& v : text->Vertices()) colours.push_back(v.color);
  ASSERT_EQ(colours.size(), 12u);
  for (std::size_t i = 0; i < colours.size(); ++i) {
    // Each glyph is two triangles of three vertices, so "ab" gives 12. Within a glyph's six, 0, 1
    // and 5 are upper corners and 2, 3 and 4 lower ones.
    const std::size_t corner = i % 6;
    EXPECT_EQ(colours[i], corner == 0 || corner == 1 || corner == 5 ? top : bottom) << i;
  }
  gradient->SetEnabled(false);
  for (const auto& v : text->Vertices()) EXPECT_EQ(v.color, text->color);
}

class ListenerTest : public WidgetHelpersTest {
 protected:
  void Deliver(engine::GameObject& target, EventTriggerType type) {
    engine::ui::PointerEventData data;
    // Goes to every handler on the object, so callbacks are reached whichever component holds
    // them.
    for (auto* handler : target.GetComponents<engine::ui::PointerHandler>()) engine::ui::Deliver(*handler, type, data);
  }
};

TEST_F(ListenerTest, EachPointerEventReachesItsDelegateWithObjectAndPos) {
  engine::GameObject* cell = rt().CreateGameObject("Cell");
  engine::GameObject* owner = rt().CreateGameObject("Window");
  EventTriggerListener* listener = EventTriggerListener::Get(cell);
  ASSERT_NE(listener, nullptr);
  EXPECT_EQ(EventTriggerListener::Get(cell), listener) << "one per object";
  EXPECT_EQ(EventTriggerListener::Get(nullptr), nullptr);
  listener->pos = 3;
  std::vector<std::tuple<std::string, engine::GameObject*, int>> got;
  const std::pair<EventTriggerListener::Delegate*, const char*> delegates[] = {{&listener->onClick, "click"},
                                                                               {&listener->onEnter, "enter"},
                                                                               {&listener->onPointDown, "down"},
                                                                               {&listener->onExit, "exit"},
                                                                               {&listener->onUp, "up"}};
  // The owner sets how long a subscription lives, while the callback is handed the cell that
  // received the event and the listener's pos.
  for (auto [delegate, name] : delegates)
    delegate->Add(
        *owner, [&got, name = std::string(name)](engine::GameObject& o, int pos) { got.emplace_back(name, &o, pos); });
  for (EventTriggerType type :
       {EventTriggerType::PointerClick, EventTriggerType::PointerEnter, EventTriggerType::PointerDown,
        EventTriggerType::PointerExit, EventTriggerType::PointerUp, EventTriggerType::Drag})
    Deliver(*cell, type);
  using T = std::tuple<std::string, engine::GameObject*, int>;
  // Six events were delivered but five entries are expected: Drag has no delegate in the table and
  // must not reach another one.
  EXPECT_THAT(got, ElementsAre(T{"click", cell, 3}, T{"enter", cell, 3}, T{"down", cell, 3}, T{"exit", cell, 3},
                               T{"up", cell, 3}));
}

TEST_F(ListenerTest, BoundValuesArriveAndNothingRunsOnceItsOwnerIsGone) {
  engine::GameObject* cell = rt().CreateGameObject("Cell");
  auto* button = cell->AddComponent<engine::ui::Button>();
  auto* toggle = cell->AddComponent<engine::ui::Toggle>();
  engine::GameObject* owner = rt().CreateGameObject("Window");
  std::vector<std::string> got;
  // Values after the callback are stored and passed at each click: 7 arrives as level, and 1, "x"
  // and 'y' below join to "1xy".
  EventTriggerListener::OnClickAddListener(
      button, *owner, [&](int level) { got.push_back(std::to_string(level)); }, 7);
  EventTriggerListener::OnClickAddListener(
      button, *owner, [&](int a, const std::string& b, char c) { got.push_back(std::to_string(a) + b + c); }, 1,
      std::string("x"), 'y');
  EventTriggerListener::OnClickAddListener(
      button, *owner, [&] { got.push_back("plain"); }, false);
  EventTriggerListener::OnToggleValueChangedListener(
      toggle, *owner, [&](bool isOn) { got.push_back(isOn ? "on" : "off"); }, true);
  EventTriggerListener::AddEventListener(
      EventTriggerType::PointerDown, cell, *owner, [&](int a, int b) { got.push_back("down" + std::to_string(a + b)); },
      2, 3);
  EventTriggerListener::AddEventListener(EventTriggerType::PointerUp, cell, *owner, [&] { got.push_back("up"); });
  // A null button or object is accepted and registers nothing, so "none" never shows up in the
  // results.
  EventTriggerListener::OnClickAddListener(
      nullptr, *owner, [&](int) { got.push_back("none"); }, 1);
  EventTriggerListener::AddEventListener(EventTriggerType::PointerUp, nullptr, *owner, [&] { got.push_back("none"); });

  button->onClick.Invoke();
  toggle->SetIsOn(true);
  Deliver(*cell, EventTriggerType::PointerDown);
  Deliver(*cell, EventTriggerType::PointerUp);
  EXPECT_THAT(got, ElementsAre("7", "1xy", "plain", "on", "down5", "up"));
  ASSERT_NE(EventTriggerListener::GetEventTrigger(cell), nullptr);
  EXPECT_EQ(EventTriggerListener::GetEventTrigger(cell), cell->GetComponent<engine::ui::EventTrigger>());

  got.clear();
  rt().Destroy(owner);
  // The step lets the destruction finish. The cell, button and toggle are still alive, so the
  // silence that follows comes from the owner being gone.
  rt().Step();
  button->onClick.Invoke();
  toggle->SetIsOn(false);
  Deliver(*cell, EventTriggerType::PointerDown);
  EXPECT_THAT(got, IsEmpty());
}

}  // namespace
}  // namespace korvadine::test
