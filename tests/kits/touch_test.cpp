/*
 * Checks the on-screen stick, look pad and buttons: when they count as held, what axis they report
 * and how long their press and release flags last. The tests play the finger by calling TouchDown,
 * TouchMove, TouchUp, Push and Drag directly, then read the control's state and the fixture's
 * counts of down and up events. Only the test of button edges advances frames, with a watcher
 * component sampling the flags during Update.
 */
#include <gtest/gtest.h>

#include "engine/runtime.h"
#include "kits/touch/joystick.h"
#include "kits/touch/touch_button.h"
#include "kits/touch/touch_pad.h"
#include "tests/common/test_runtime.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using kits::Joystick;
using kits::TouchButton;
using kits::TouchControl;
using kits::TouchPad;

class TouchTest : public korvadine::test::RuntimeTest {
 protected:
  // Creates a control on its own object and hooks it to the shared counters, so downs and ups are
  // totals over all the controls a test makes.
  template <class T>
  T* Make(const char* name, engine::Transform* parent = nullptr) {
    T* c = rt().CreateGameObject(name, parent)->AddComponent<T>();
    c->onDown.Add([this] { ++downs; });
    c->onUp.Add([this] { ++ups; });
    return c;
  }
  int downs = 0;
  int ups = 0;
};

// Reads a button's flags during Update, as the game polls them.
struct ButtonWatcher : engine::Component {
  TouchButton* button = nullptr;
  // One entry per Update, with pressed first and released second.
  std::vector<std::pair<bool, bool>> seen;
  void Update() override { seen.emplace_back(button->pressedThisFrame, button->releasedThisFrame); }
};

TEST_F(TouchTest, SlidingOutReleasesUnlessTracking) {
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "keepTrackingOutside" : "release outside");
    downs = ups = 0;
    auto* stick = Make<Joystick>(keep ? "Tracking" : "Plain");
    stick->keepTrackingOutside = keep;

    stick->TouchDown();
    stick->Push({0.5f, 0});
    stick->TouchMove(true);
    EXPECT_TRUE(stick->isHeld());

    // The argument says whether the finger is still inside. Leaving ends the touch on the plain
    // stick and clears its axis; the tracking stick keeps both.
    stick->TouchMove(false);
    EXPECT_EQ(stick->isHeld(), keep);
    EXPECT_EQ(ups, keep ? 0 : 1);
    EXPECT_EQ(stick->axis, keep ? Vec2(0.5f, 0) : Vec2(0, 0));

    stick->Push({0, 0.25f});
    EXPECT_EQ(stick->axis, keep ? Vec2(0, 0.25f) : Vec2(0, 0)) << "a released stick ignores pushes";

    stick->TouchMove(true);
    EXPECT_EQ(stick->isHeld(), keep) << "sliding back in does not press again";
    // The plain stick was already released by sliding out and the tracking one is released by the
    // first call. Either way the extra calls must not raise a second up event.
    stick->TouchUp();
    stick->TouchUp();
    EXPECT_FALSE(stick->isHeld());
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
  }
}

TEST_F(TouchTest, DeactivatingReleasesTheFinger) {
  GameObject* hud = rt().CreateGameObject("Hud");
  auto* pad = Make<TouchPad>(TouchPad::kObjectName, &hud->transform());
  auto* stick = Make<Joystick>(Joystick::kObjectName, &hud->transform());
  auto* button = Make<TouchButton>(TouchButton::kAttackName, &hud->transform());
  // Tracking is on for all three, which shows that this setting does not keep a hidden control
  // held.
  pad->keepTrackingOutside = stick->keepTrackingOutside = button->keepTrackingOutside = true;

  const auto pressAll = [&] {
    for (TouchControl* c : std::initializer_list<TouchControl*>{pad, stick, button}) c->TouchDown();
    pad->Drag({3, -2});
    stick->Push({0, 1});
  };

  pressAll();
  pad->Deactivate();
  stick->Deactivate();
  button->Deactivate();
  EXPECT_FALSE(pad->isHeld());
  EXPECT_FALSE(stick->isHeld());
  EXPECT_FALSE(button->isHeld());
  EXPECT_EQ(ups, 3);
  EXPECT_EQ(pad->axis, Vec2(0, 0));
  EXPECT_EQ(stick->axis, Vec2(0, 0));

  button->TouchDown();
  EXPECT_FALSE(button->isHeld()) << "a hidden control cannot be touched";
  EXPECT_EQ(downs, 3);

  pad->Activate();
  stick->Activate();
  button->Activate();
  pressAll();
  EXPECT_EQ(downs, 6);
  // The controls are not deactivated themselves here; only their parent is.
  hud->SetActive(false);  // hiding the whole HUD counts too
  EXPECT_EQ(ups, 6);
  EXPECT_FALSE(pad->isHeld() || stick->isHeld() || button->isHeld());
  EXPECT_EQ(pad->axis, Vec2(0, 0));
  EXPECT_EQ(stick->axis, Vec2(0, 0));
}

TEST_F(TouchTest, JoystickAxisStaysInsideTheUnitCircle) {
  struct Case {
    Vec2 push;
    Vec2 axis;
  };
  // A push longer than 1 is scaled back to length 1 with its direction kept: (3, 4) has length 5
  // and becomes (0.6, 0.8). (0.3, 0.4) has length 0.5 and passes unchanged, and a zero push must
  // stay zero.
  const Case cases[] = {
      {{0.3f, 0.4f}, {0.3f, 0.4f}}, {{3, 4}, {0.6f, 0.8f}}, {{-2, 0}, {-1, 0}}, {{0, -1}, {0, -1}}, {{0, 0}, {0, 0}},
  };
  auto* stick = Make<Joystick>(Joystick::kObjectName);
  stick->Push({1, 0});
  EXPECT_EQ(stick->axis, Vec2(0, 0)) << "not held";
  stick->TouchDown();
  for (const Case& c : cases) {
    stick->Push(c.push);
    EXPECT_NEAR(stick->axis.x, c.axis.x, 1e-6f) << c.push.x << "," << c.push.y;
    EXPECT_NEAR(stick->axis.y, c.axis.y, 1e-6f) << c.push.x << "," << c.push.y;
  }
}

TEST_F(TouchTest, PadReportsDragOnlyWhileHeld) {
  auto* pad = Make<TouchPad>(TouchPad::kObjectName);
  pad->Drag({4, 1});
  EXPECT_EQ(pad->axis, Vec2(0, 0));
  pad->TouchDown();
  pad->Drag({4, 1});
  // Unlike the stick's axis, the drag is not limited to length 1.
  EXPECT_EQ(pad->axis, Vec2(4, 1));
  pad->TouchUp();
  EXPECT_EQ(pad->axis, Vec2(0, 0));
}

TEST_F(TouchTest, ButtonEdgesLastThroughTheNextFramesUpdate) {
  auto* button = Make<TouchButton>(TouchButton::kAttackSecondName);
  auto* watcher = rt().CreateGameObject("Watcher")->AddComponent<ButtonWatcher>();
  watcher->button = button;
  Frames(1);

  button->TouchDown();
  EXPECT_TRUE(button->pressedThisFrame);
  Frames(2);
  button->TouchMove(false);  // slid out: a release
  Frames(1);
  // A whole tap between two frames must still show both edges to the next Update.
  button->TouchDown();
  button->TouchUp();
  Frames(1);

  using Seen = std::vector<std::pair<bool, bool>>;
  // In order: the idle frame, the press, the frame after it with the flag cleared, the release by
  // sliding out, and the quick tap with both flags set.
  EXPECT_EQ(watcher->seen, (Seen{{false, false}, {true, false}, {false, false}, {false, true}, {true, true}}));
  EXPECT_FALSE(button->pressedThisFrame || button->releasedThisFrame);
}

// Pressing and hiding would each leave an edge behind. No frame runs in between to clear them, so
// without a reset the game would react to a tap made before the button was hidden.
TEST_F(TouchTest, ReshownButtonHasNoStaleEdges) {
  auto* button = Make<TouchButton>(TouchButton::kAttackName);
  button->TouchDown();
  button->Deactivate();
  button->Activate();
  EXPECT_FALSE(button->pressedThisFrame);
  EXPECT_FALSE(button->releasedThisFrame);
}

}  // namespace
