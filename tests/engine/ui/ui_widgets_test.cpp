/*
 * Exercises toggles, sliders and input fields both by calling the widgets directly and by driving
 * them through paths with Tap, Drag, SetToggle and TypeText. Listeners record what was announced,
 * which lets the tests tell a changed value apart from a notification about it. The toggle tests
 * share a fixture with three toggles in one group, while the slider and input field tests build
 * their own widgets.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_driver.h"
#include "engine/ui/utf8.h"
#include "tests/engine/ui/ui_test_helpers.h"

namespace {

using engine::GameObject;
using engine::ui::InputField;
using engine::ui::Slider;
using engine::ui::Toggle;
using engine::ui::ToggleGroup;

// ---- toggles ----

class UiToggleTest : public korvadine::test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    GameObject* canvas = MakeCanvas();
    GameObject* tabs = Node("Tabs", canvas);
    group = tabs->AddComponent<ToggleGroup>();
    for (const char* name : {"A", "B", "C"}) {
      Toggle* t = Node(name, tabs)->AddComponent<Toggle>();
      t->SetGroup(group);
      // `name` points at a string literal, so the captured pointer stays valid after the loop has
      // ended.
      t->onValueChanged.Add([this, name](bool on) { log.push_back(std::string(name) + (on ? ":on" : ":off")); });
      toggles.push_back(t);
    }
    // Lights A silently, so every test starts with A on and an empty log.
    toggles[0]->SetIsOnWithoutNotify(true);
  }
  std::vector<bool> States() const {
    std::vector<bool> s;
    for (const Toggle* t : toggles) s.push_back(t->isOn());
    return s;
  }

  ToggleGroup* group = nullptr;
  std::vector<Toggle*> toggles;
  std::vector<std::string> log;
};

TEST_F(UiToggleTest, GroupKeepsExactlyOneOn) {
  toggles[1]->SetIsOn(true);
  EXPECT_EQ(States(), (std::vector<bool>{false, true, false}));
  // The toggle going out is announced before the one coming on.
  EXPECT_EQ(log, (std::vector<std::string>{"A:off", "B:on"}));

  log.clear();
  toggles[1]->SetIsOn(false);  // the only lit one stays lit
  EXPECT_TRUE(toggles[1]->isOn());
  EXPECT_TRUE(log.empty());

  EXPECT_TRUE(engine::ui::SetToggle(rt(), "Canvas/Tabs/C", true));
  EXPECT_EQ(States(), (std::vector<bool>{false, false, true}));
  // False here means the group refused: C is the only one lit and may not go off.
  EXPECT_FALSE(engine::ui::SetToggle(rt(), "Canvas/Tabs/C", false));
  // The tap still counts as delivered although the toggle stays as it was, so Tap's result says
  // nothing about a change of state.
  EXPECT_TRUE(engine::ui::Tap(rt(), "Canvas/Tabs/C"));
  EXPECT_EQ(States(), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(log, (std::vector<std::string>{"B:off", "C:on"}));
}

TEST_F(UiToggleTest, AllowSwitchOffLetsTheLastOneGoOff) {
  // Lifts the rule that one toggle stays lit, so the same request that was refused above now
  // succeeds.
  group->allowSwitchOff = true;
  EXPECT_TRUE(engine::ui::SetToggle(rt(), "Canvas/Tabs/A", false));
  EXPECT_EQ(States(), (std::vector<bool>{false, false, false}));
  EXPECT_FALSE(group->AnyTogglesOn());
  EXPECT_EQ(log, (std::vector<std::string>{"A:off"}));
}

TEST_F(UiToggleTest, GroupStartLightsTheFirstWhenNoneIsOn) {
  // Gets past the one-stays-on rule, and the false argument keeps it silent: the log later holds
  // nothing but "A:on".
  group->SetAllTogglesOff(false);
  EXPECT_EQ(States(), (std::vector<bool>{false, false, false}));
  // Nothing lights up until a frame runs; the group's start then picks the first toggle and does
  // notify.
  Frames(1);
  EXPECT_EQ(States(), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(log, (std::vector<std::string>{"A:on"}));
}

// A hidden toggle is out of the group; shown again while another is on, it comes back off.
TEST_F(UiToggleTest, HiddenToggleLeavesTheGroupAndYieldsWhenShownAgain) {
  toggles[0]->gameObject().SetActive(false);
  toggles[1]->SetIsOn(true);
  // While hidden, A keeps its own state, so two toggles read as on although the group governs only
  // B and C.
  EXPECT_EQ(States(), (std::vector<bool>{true, true, false}));
  toggles[0]->gameObject().SetActive(true);
  // B was lit while A was away and wins; A gives way on its return.
  EXPECT_EQ(States(), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(group->toggles().size(), 3u);
}

TEST_F(UiToggleTest, ToggleWithoutGroupFlipsOnTap) {
  // Outside a group nothing holds the toggle on, so the second tap switches it off again.
  toggles[2]->SetGroup(nullptr);
  EXPECT_TRUE(engine::ui::Tap(rt(), "Canvas/Tabs/C"));
  EXPECT_TRUE(engine::ui::Tap(rt(), "Canvas/Tabs/C"));
  EXPECT_FALSE(toggles[2]->isOn());
  EXPECT_TRUE(toggles[0]->isOn());  // the group never saw C
  EXPECT_EQ(log, (std::vector<std::string>{"C:on", "C:off"}));
}

// ---- slider ----

class UiSliderTest : public korvadine::test::UiTest {};

TEST_F(UiSliderTest, ValueIsClampedAndListenersRunOnlyOnChange) {
  struct Case {
    const char* name;
    float min, max;
    bool whole;
    float start, set;
    float expected;
    bool notified;
  };
  // A change is judged after clamping and rounding: 50 on a slider already at its maximum of 10
  // ends at 10, and 3.2 in whole numbers ends at 3, so neither is announced.
  const Case cases[] = {
      {"inside", 0, 10, false, 2, 7.5f, 7.5f, true},
      {"above_max", 0, 10, false, 2, 12, 10, true},
      {"below_min", -5, 5, false, 0, -9, -5, true},
      {"same", 0, 10, false, 4, 4, 4, false},
      {"past_max_at_max", 0, 10, false, 10, 50, 10, false},
      {"whole_rounds_down", 0, 10, true, 0, 2.4f, 2, true},
      {"whole_rounds_up", 0, 10, true, 0, 2.6f, 3, true},
      {"whole_same_after_rounding", 0, 10, true, 3, 3.2f, 3, false},
  };
  GameObject* canvas = MakeCanvas();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* s = Node(c.name, canvas)->AddComponent<Slider>();
    s->minValue = c.min;
    s->maxValue = c.max;
    s->wholeNumbers = c.whole;
    // Comes after the range, so the start value is judged against this case's limits, and before
    // the listener, so only SetValue can be heard.
    s->SetValueWithoutNotify(c.start);
    std::vector<float> heard;
    s->onValueChanged.Add([&heard](float v) { heard.push_back(v); });
    s->SetValue(c.set);
    EXPECT_FLOAT_EQ(s->value(), c.expected);
    EXPECT_EQ(heard, c.notified ? std::vector<float>{c.expected} : std::vector<float>{});
  }
}

TEST_F(UiSliderTest, WithoutNotifyAndRangeChangesStayInRange) {
  auto* s = Node("Volume", MakeCanvas())->AddComponent<Slider>();
  int heard = 0;
  s->onValueChanged.Add([&heard](float) { ++heard; });
  s->SetValueWithoutNotify(0.8f);
  EXPECT_FLOAT_EQ(s->value(), 0.8f);
  s->maxValue = 0.5f;  // narrowing the range pulls the value in
  // maxValue is a plain field, so no setter runs on assignment. The value is brought into range
  // when read, and nobody is notified.
  EXPECT_FLOAT_EQ(s->value(), 0.5f);
  EXPECT_FLOAT_EQ(s->normalizedValue(), 1.0f);
  EXPECT_EQ(heard, 0);
}

TEST_F(UiSliderTest, DragPutsTheValueUnderTheFinger) {
  // 200 px wide, centred on the 1920x1080 screen: x runs 860..1060.
  GameObject* go = Node("Volume", MakeCanvas(), {200, 20});
  auto* s = go->AddComponent<Slider>();
  s->minValue = 0;
  s->maxValue = 100;
  std::vector<float> heard;
  s->onValueChanged.Add([&heard](float v) { heard.push_back(v); });

  // Each step moves 50 of the 200 px, to x = 910, 960 and 1010, which gives 25, 50 and 75.
  ASSERT_TRUE(engine::ui::Drag(rt(), "Canvas/Volume", {860, 540}, {1010, 540}, 3));
  EXPECT_FLOAT_EQ(s->value(), 75);
  EXPECT_EQ(heard, (std::vector<float>{25, 50, 75}));  // the press at the left end changed nothing

  // 1500 lies far beyond the right end at 1060, so the value stops at the maximum.
  ASSERT_TRUE(engine::ui::Drag(rt(), "Canvas/Volume", {1010, 540}, {1500, 540}, 1));
  EXPECT_FLOAT_EQ(s->value(), 100);

  s->direction = Slider::Direction::RightToLeft;
  ASSERT_TRUE(engine::ui::Tap(rt(), "Canvas/Volume"));
  // The tap lands mid-slider at x = 960, 100 px from the right end where the scale now starts: 100
  // / 200 of 100.
  EXPECT_FLOAT_EQ(s->value(), 50);

  s->interactable = false;
  EXPECT_FALSE(engine::ui::Drag(rt(), "Canvas/Volume", {860, 540}, {900, 540}, 1));
  EXPECT_FLOAT_EQ(s->value(), 50);
}

// ---- input field ----

class UiInputFieldTest : public korvadine::test::UiTest {};

TEST_F(UiInputFieldTest, CharacterLimitCutsLongerInput) {
  struct Case {
    const char* name;
    int limit;
    const char* typed;
    const char* expected;
  };
  // A limit of 0 means no limit. The accented letter takes two bytes but counts once, so a limit
  // of 3 keeps four bytes.
  const Case cases[] = {
      {"no_limit", 0, "abcdefgh", "abcdefgh"},
      {"cut", 5, "abcdefgh", "abcde"},
      {"under", 5, "abc", "abc"},
      {"by_characters_not_bytes", 3, "h\xC3\xA9llo", "h\xC3\xA9l"},
  };
  GameObject* canvas = MakeCanvas();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* field = Node(c.name, canvas)->AddComponent<InputField>();
    field->characterLimit = c.limit;
    field->SetText(c.typed);
    EXPECT_EQ(field->text(), c.expected);

    // Empties the field before the listeners are added, so typing is measured from a blank field
    // and the clearing is not heard.
    field->SetText("");
    std::vector<std::string> changes, ends;
    field->onValueChanged.Add([&changes](const std::string& s) { changes.push_back(s); });
    field->onEndEdit.Add([&ends](const std::string& s) { ends.push_back(s); });
    ASSERT_TRUE(engine::ui::TypeText(rt(), std::string("Canvas/") + c.name, c.typed));
    EXPECT_EQ(field->text(), c.expected);
    // Characters past the limit raise no event: eight typed with a limit of 5 give five changes.
    EXPECT_EQ(changes.size(), engine::ui::Utf8Length(c.expected));  // one per accepted character
    // TypeText finishes the edit itself, with one end event carrying the cut text, and then gives
    // up the focus.
    EXPECT_EQ(ends, std::vector<std::string>{c.expected});
    EXPECT_FALSE(field->isFocused());
  }
}

TEST_F(UiInputFieldTest, OneFieldHasFocusAndGreyedOutFieldsTakeNoInput) {
  GameObject* canvas = MakeCanvas();
  auto* name = Node("Name", canvas)->AddComponent<InputField>();
  auto* code = Node("Code", canvas)->AddComponent<InputField>();
  std::vector<std::string> nameEnds;
  name->onEndEdit.Add([&nameEnds](const std::string& s) { nameEnds.push_back(s); });

  ASSERT_TRUE(engine::ui::Tap(rt(), "Canvas/Name"));
  name->Type("bob");
  EXPECT_TRUE(name->isFocused());
  // Focusing the second field ends the edit in the first, which reports "bob" without any explicit
  // submit.
  ASSERT_TRUE(engine::ui::Tap(rt(), "Canvas/Code"));
  EXPECT_FALSE(name->isFocused());
  EXPECT_TRUE(code->isFocused());
  EXPECT_EQ(nameEnds, std::vector<std::string>{"bob"});

  code->interactable = false;
  EXPECT_FALSE(engine::ui::TypeText(rt(), "Canvas/Code", "123"));
  // The field still took focus earlier, so this direct call shows that Type itself checks
  // interactable and does not rely on the driver's refusal.
  code->Type("123");
  EXPECT_EQ(code->text(), "");
}

}  // namespace
