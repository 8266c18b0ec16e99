// A receiver destroyed before its event, tap, value change or service result arrives: nothing of
// it runs and nothing crashes. Every callback here touches its receiver, so a call after the
// receiver is freed is a fault the sanitizer build reports, not just a wrong count.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/runtime.h"
#include "engine/service_reply.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_driver.h"
#include "game/core/event_dispatcher.h"
#include "kits/touch/touch_button.h"
#include "tests/common/test_runtime.h"

namespace korvadine::test {
namespace {

using ::testing::ElementsAre;

// Every call that reached a receiver, kept outside the receivers so that a call after one is
// gone shows even without the sanitizer.
std::vector<std::string>& Journal() {
  // One list serves every test in the process, so SetUp has to empty it.
  static std::vector<std::string> calls;
  return calls;
}

// A screen or behaviour that listens: it records what reached it.
struct Receiver : engine::Component {
  // This list dies with the receiver, so it can be read only while the receiver lives; the journal
  // answers for the time after that.
  std::vector<std::string> heard;
  void Hear(std::string what) {
    // The journal takes its copy first, because the next line moves the text away.
    Journal().push_back(what);
    heard.push_back(std::move(what));
  }
  void OnMoney(int old) { Hear("member:" + std::to_string(old)); }
};

// Not a component: freed the moment its owner lets go of it.
struct PlainObject : engine::Object {
  std::vector<std::string> heard;
  void OnMoney(int old) {
    // The journal entry needs nothing from this object, so it is made before the object's own
    // memory is touched.
    Journal().push_back("plain");
    heard.push_back("plain:" + std::to_string(old));
  }
};

class ReceiverDeathTest : public RuntimeTest {
 protected:
  // The base sets up the runtime first; the journal is then cleared of entries left by an earlier
  // test.
  void SetUp() override {
    RuntimeTest::SetUp();
    Journal().clear();
  }
  // Each receiver gets its own game object, so destroying one leaves the others alone.
  Receiver* MakeReceiver(const char* name) { return rt().CreateGameObject(name)->AddComponent<Receiver>(); }
  // Destroys the receiver's object; destruction is carried out at the end of the frame.
  void Kill(Receiver* r) {
    rt().Destroy(&r->gameObject());
    Frames(1);
  }
  engine::GameObject* UiNode(const char* name, engine::GameObject* parent) {
    engine::GameObject* go = rt().CreateGameObject(name, parent ? &parent->transform() : nullptr);
    // The rectangle needs an area for a simulated finger to land on.
    go->AddComponent<engine::ui::RectTransform>()->sizeDelta = {200, 80};
    return go;
  }
};

TEST_F(ReceiverDeathTest, EventHandlersOfADestroyedReceiverNeverRun) {
  Receiver* gone = MakeReceiver("Gone");
  Receiver* kept = MakeReceiver("Kept");
  // Each receiver listens in two ways: a member function, removed later by naming the method, and
  // a lambda, removed later by its text key.
  for (Receiver* r : {gone, kept}) {
    Events().AddEventListener(EventStringEnum::OnMoneyNumChanged, r, &Receiver::OnMoney);
    Events().AddEventListener(EventStringEnum::OnMoneyNumChanged, r, "lambda",
                              [r](const int& old) { r->Hear("lambda:" + std::to_string(old)); });
  }
  Events().TriggerEvent(EventStringEnum::OnMoneyNumChanged, 5);
  EXPECT_THAT(gone->heard, ElementsAre("member:5", "lambda:5")) << "a live receiver is called";

  Kill(gone);
  // Of the four listeners registered, the two of the destroyed receiver are gone without any call
  // to remove them.
  EXPECT_EQ(Events().ListenerCount("ON_MONEYNUM_CHANGED"), 2u);
  // The enum value and the text name lead to the same listeners, so both triggers must reach the
  // surviving receiver.
  Events().TriggerEvent(EventStringEnum::OnMoneyNumChanged, 6);
  Events().TriggerEvent("ON_MONEYNUM_CHANGED", 7);
  EXPECT_THAT(kept->heard, ElementsAre("member:5", "lambda:5", "member:6", "lambda:6", "member:7", "lambda:7"));
  // 4 + 2 + 2: both receivers heard the first trigger, and only the kept one heard the other two.
  EXPECT_EQ(Journal().size(), 8u) << "four calls before, two per trigger after";

  // Its handlers are gone for good: another signature may take the emptied name.
  Events().RemoveEventListener(EventStringEnum::OnMoneyNumChanged, kept, &Receiver::OnMoney);
  // Only the living receiver's handlers are removed by hand. Any int handler left over from the
  // destroyed one would still tie the name to the int signature.
  Events().RemoveEventListener(EventStringEnum::OnMoneyNumChanged, kept, "lambda");
  EXPECT_NO_THROW(
      Events().AddEventListener<std::string>("ON_MONEYNUM_CHANGED", this, "text", [](const std::string&) {}));
}

TEST_F(ReceiverDeathTest, AReceiverFreedByAnEarlierHandlerIsSkippedInTheSameTrigger) {
  auto plain = std::make_unique<PlainObject>();
  Receiver* kept = MakeReceiver("Kept");
  // Handlers run in the order they were added, so this one frees the object just before that
  // object's own handler is due. The trigger must therefore check each receiver when its turn
  // comes, not once at the start.
  Events().AddEventListener<int>("ON_MONEYNUM_CHANGED", kept, "free it", [&plain](const int&) { plain.reset(); });
  Events().AddEventListener("ON_MONEYNUM_CHANGED", plain.get(), &PlainObject::OnMoney);
  Events().AddEventListener("ON_MONEYNUM_CHANGED", kept, &Receiver::OnMoney);
  Events().TriggerEvent("ON_MONEYNUM_CHANGED", 3);
  EXPECT_EQ(plain, nullptr);
  EXPECT_THAT(Journal(), ElementsAre("member:3"));
  // The freed object's entry has been dropped, leaving the two that belong to the kept receiver.
  EXPECT_EQ(Events().ListenerCount("ON_MONEYNUM_CHANGED"), 2u);
}

// Each case builds a widget with one listener owned by `owner` (touching it) and one without an
// owner, and returns the finger's action on it.
TEST_F(ReceiverDeathTest, WidgetListenersOwnedByADestroyedReceiverNeverRun) {
  using Press = std::function<void()>;
  struct Case {
    const char* name;
    // The returned action runs after build has returned, so it holds its path or widget pointer by
    // value. The free counter is held by reference and must outlive both presses.
    std::function<Press(engine::GameObject& canvas, Receiver& owner, int& free)> build;
  };
  const std::vector<Case> cases = {
      {"button tap",
       [this](engine::GameObject& canvas, Receiver& owner, int& free) -> Press {
         engine::GameObject* go = UiNode("Button", &canvas);
         go->AddComponent<engine::ui::Image>();
         auto* button = go->AddComponent<engine::ui::Button>();
         // The lambda holds a bare pointer that dangles once the owner is destroyed. Passing the
         // owner alongside is what lets the event skip the call.
         button->onClick.Add(owner, [o = &owner] { o->Hear("click"); });
         button->onClick.Add([&free] { ++free; });
         return [this, path = canvas.name() + "/Button"] { EXPECT_TRUE(engine::ui::Tap(rt(), path)); };
       }},
      {"toggle change",
       [this](engine::GameObject& canvas, Receiver& owner, int& free) -> Press {
         engine::GameObject* go = UiNode("Toggle", &canvas);
         auto* toggle = go->AddComponent<engine::ui::Toggle>();
         toggle->onValueChanged.Add(owner, [o = &owner](bool on) { o->Hear(on ? "on" : "off"); });
         toggle->onValueChanged.Add([&free](bool) { ++free; });
         return [this, toggle, path = canvas.name() + "/Toggle"] {
           // Flipping the current state makes each press a real change, so the second press raises
           // the event too.
           EXPECT_TRUE(engine::ui::SetToggle(rt(), path, !toggle->isOn()));
         };
       }},
      {"slider value",
       [this](engine::GameObject& canvas, Receiver& owner, int& free) -> Press {
         auto* slider = UiNode("Slider", &canvas)->AddComponent<engine::ui::Slider>();
         slider->onValueChanged.Add(owner, [o = &owner](float) { o->Hear("value"); });
         slider->onValueChanged.Add([&free](float) { ++free; });
         // Jumping between the two ends guarantees a new value on each press; setting the same
         // value again would prove nothing about the listener.
         return [slider] { slider->SetValue(slider->value() > 0.5f ? 0.0f : 1.0f); };
       }},
      {"input field end of edit",
       [this](engine::GameObject& canvas, Receiver& owner, int& free) -> Press {
         auto* field = UiNode("Name", &canvas)->AddComponent<engine::ui::InputField>();
         field->onEndEdit.Add(owner, [o = &owner](const std::string& s) { o->Hear(s); });
         field->onEndEdit.Add([&free](const std::string&) { ++free; });
         return [this, path = canvas.name() + "/Name"] { EXPECT_TRUE(engine::ui::TypeText(rt(), path, "x")); };
       }},
      {"event trigger",
       [this](engine::GameObject& canvas, Receiver& owner, int& free) -> Press {
         engine::GameObject* go = UiNode("Cell", &canvas);
         go->AddComponent<engine::ui::Image>();
         auto* trigger = go->AddComponent<engine::ui::EventTrigger>();
         trigger->AddListener(engine::ui::EventTriggerType::PointerDown, owner,
                              [o = &owner](engine::ui::PointerEventData&) { o->Hear("down"); });
         trigger->AddListener(engine::ui::EventTriggerType::PointerDown,
                              [&free](engine::ui::PointerEventData&) { ++free; });
         return [this, path = canvas.name() + "/Cell"] { EXPECT_TRUE(engine::ui::Tap(rt(), path)); };
       }},
      {"touch control",
       [this](engine::GameObject&, Receiver& owner, int& free) -> Press {
         // This control is driven by direct calls instead of a tap on the canvas. It has no
         // parent, so destroying the canvas at the end of the case does not remove it.
         auto* control = rt().CreateGameObject("Attack")->AddComponent<kits::TouchButton>();
         control->onDown.Add(owner, [o = &owner] { o->Hear("down"); });
         control->onDown.Add([&free] { ++free; });
         return [control] {
           control->TouchDown();
           control->TouchUp();
         };
       }},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new canvas name for each case keeps the paths used by the taps unique.
    const std::string canvasName = "Canvas" + std::to_string(index++);
    engine::GameObject* canvas = UiNode(canvasName.c_str(), nullptr);
    canvas->AddComponent<engine::ui::Canvas>();
    Receiver* owner = MakeReceiver("Window");
    int free = 0;
    const Press press = c.build(*canvas, *owner, free);
    // Cleared here so that the journal holds exactly one entry after the first press, and a second
    // entry could only come from the dead owner.
    Journal().clear();
    press();
    EXPECT_EQ(owner->heard.size(), 1u) << "a live owner's listener runs";
    EXPECT_EQ(free, 1);
    Kill(owner);
    // The same action as before, now with the owner gone; the counter shows that the widget did
    // raise its event.
    press();
    EXPECT_EQ(free, 2) << "the listener without an owner still runs";
    EXPECT_EQ(Journal().size(), 1u) << "the owned one does not";
    // The canvas goes before the next case, so its widgets cannot stand in the way of later taps.
    rt().Destroy(canvas);
    Frames(1);
  }
}

TEST_F(ReceiverDeathTest, AServiceResultWhoseOwnerIsGoneNeverRuns) {
  Receiver* before = MakeReceiver("ClosedBeforeTheReply");
  Receiver* during = MakeReceiver("ClosedWhileWaiting");
  Receiver* kept = MakeReceiver("StillOpen");
  auto replyTo = [](Receiver* r) {
    // The reply is tied to its receiver as owner, and the callback touches that receiver, so
    // delivery after its death would use freed memory.
    return engine::Reply<int>(*r, [r](int coins) { r->Hear("coins:" + std::to_string(coins)); });
  };
  engine::Reply<int> toBefore = replyTo(before);
  engine::Reply<int> toDuring = replyTo(during);
  engine::Reply<int> toKept = replyTo(kept);

  // The three owners cover three moments: gone before the result, gone while it waits, and still
  // there at delivery.
  Kill(before);
  EXPECT_FALSE(toBefore.wanted());
  EXPECT_FALSE(toBefore.Complete(10)) << "nothing is queued for an owner already gone";
  EXPECT_TRUE(toDuring.CompleteAfter(0.1, 20));
  EXPECT_TRUE(toKept.CompleteAfter(0.1, 30));
  // This reply was accepted while its owner lived, so the owner has to be checked again on
  // delivery, not only when the result is queued.
  Kill(during);
  Frames(10);
  EXPECT_THAT(Journal(), ElementsAre("coins:30"));
}

}  // namespace
}  // namespace korvadine::test
