/*
 * Runs the player motor from a simulated stick and look pad and checks where the body and camera
 * end up. Input is held for a counted number of 60 Hz frames, so expected positions follow from
 * speed times time: full stick covers 4 m in a second. The tests cover walking against level
 * geometry, turning and pitching, a camera replaced during play, and the two states that must hold
 * the player still.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/runtime.h"
#include "kits/fpc/player_event_hub.h"
#include "kits/fpc/player_input.h"
#include "kits/fpc/player_motor.h"
#include "kits/fpc/weapon_handler.h"
#include "kits/register_kits.h"
#include "kits/touch/joystick.h"
#include "kits/touch/touch_pad.h"
#include "tests/common/test_runtime.h"

namespace korvadine::test {
namespace {

// A player standing at the origin on a floor (its pivot 1 m up, facing +Z), with the walk stick
// and look pad on screen.
class PlayerMotorTest : public RuntimeTest {
 protected:
  // The camera hangs under the player, so it turns with the body, and its local height of 0.7 puts
  // it 1.7 m above the floor.
  void SetUp() override {
    kits::RegisterKitTypes();
    RuntimeTest::SetUp();
    Box("Floor", {0, -0.5f, 0}, {100, 1, 100});
    player = rt().CreateGameObject("Player");
    player->transform().SetPosition({0, 1, 0});
    player->AddComponent<kits::PlayerEventHub>();
    input = player->AddComponent<kits::PlayerInput>();
    input->mouseLookSensitivity = {5, 5};
    motor = player->AddComponent<kits::PlayerMotor>();
    camera = rt().CreateGameObject("FPSCamera", &player->transform());
    camera->transform().SetLocalPosition({0, 0.7f, 0});
    camera->AddComponent<kits::WeaponHandler>();
    stick = rt().CreateGameObject(kits::Joystick::kObjectName)->AddComponent<kits::Joystick>();
    pad = rt().CreateGameObject(kits::TouchPad::kObjectName)->AddComponent<kits::TouchPad>();
  }
  // The position is the box's centre, so a 4 m wall standing on the floor needs y = 2.
  void Box(const char* name, const engine::Vec3& at, const engine::Vec3& size) {
    engine::GameObject* o = rt().CreateGameObject(name);
    o->SetStatic(true);
    o->transform().SetPosition(at);
    o->AddComponent<engine::BoxCollider>()->size = size;
  }
  // Adding 0.5 before the cast rounds to the nearest frame: 0.5 s gives 30.5, cut to 30. Without
  // it a product just under a whole number would lose a frame. Releasing the stick at the end
  // keeps the push from leaking into later frames.
  void Walk(const engine::Vec2& axis, double seconds) {
    stick->TouchDown();
    stick->Push(axis);
    Frames(static_cast<int>(seconds * 60 + 0.5));
    stick->TouchUp();
  }
  engine::Vec3 pos() const { return player->transform().position(); }

  engine::GameObject* player = nullptr;
  engine::GameObject* camera = nullptr;
  kits::PlayerInput* input = nullptr;
  kits::PlayerMotor* motor = nullptr;
  kits::Joystick* stick = nullptr;
  kits::TouchPad* pad = nullptr;
};

TEST_F(PlayerMotorTest, WalksByTheStickAndStopsOrSlidesAtWalls) {
  struct Case {
    const char* name;
    engine::Vec2 axis;
    bool wall;  // a wall across the way, its near face at z = 1.9
    bool low;   // a kerb below the step height at z = 1
    engine::Vec3 expected;
  };
  // About 0.707 on both axes keeps the slanted push at length 1, so its sideways part alone should
  // cover about 2.83 m in a second.
  const float d = std::sqrt(0.5f);
  for (const Case& c : {
           Case{"forward at full stick", {0, 1}, false, false, {0, 1, 4}},
           Case{"half stick, backwards", {0, -0.5f}, false, false, {0, 1, -2}},
           Case{"strafe right", {1, 0}, false, false, {4, 1, 0}},
           Case{"over a kerb", {0, 1}, false, true, {0, 1, 4}},
           Case{"into a wall", {0, 1}, true, false, {0, 1, 1.5f}},
           Case{"slanting into a wall slides along it", {d, d}, true, false, {4 * d, 1, 1.5f}},
       }) {
    SCOPED_TRACE(c.name);
    // Expected positions count from the start point, so each case sets up the player and floor
    // again and does not go on from the last walk.
    SetUp();
    if (c.wall) Box("Wall", {0, 2, 2}, {40, 4, 0.2f});
    // The kerb's top is at 0.2 and it spans z = 0.75 to 1.25. The walk ends well past it, so the
    // height must be back at 1.
    if (c.low) Box("Kerb", {0, 0.1f, 1}, {40, 0.2f, 0.5f});
    Walk(c.axis, 1.0);
    EXPECT_NEAR(pos().x, c.expected.x, 0.12f);
    EXPECT_FLOAT_EQ(pos().y, c.expected.y);
    // One frame at full speed covers about 0.067 m, so 0.12 allows for a start or stop that is a
    // frame off. Against a wall the contact decides the end point, so the tolerance is tighter.
    EXPECT_NEAR(pos().z, c.expected.z, c.wall ? 0.05f : 0.12f);
    if (c.wall) {
      EXPECT_LT(pos().z, 1.5f + 0.001f) << "the capsule never overlaps the wall";
    }
  }
}

TEST_F(PlayerMotorTest, LookPadTurnsTheBodyAndPitchesTheCamera) {
  // 36 deg/s per unit x sensitivity 5: a quarter of a second at 2 units turns 90 degrees.
  pad->TouchDown();
  pad->Drag({2, 0});
  Frames(15);
  pad->TouchUp();
  EXPECT_NEAR(motor->yaw(), 90, 1);
  Walk({0, 1}, 0.5);
  EXPECT_NEAR(pos().x, 2, 0.1f) << "forward now runs along +X";
  EXPECT_NEAR(pos().z, 0, 0.01f);

  pad->TouchDown();
  pad->Drag({0, 10});
  Frames(60);
  // Negative pitch is up, which is why the limit is compared with its sign turned.
  EXPECT_NEAR(motor->pitch(), -motor->maxPitch, 0.01f) << "looking up stops at the limit";
  EXPECT_GT(camera->transform().forward().y, 0.9f);
}

TEST_F(PlayerMotorTest, PitchesTheCameraThatReplacedTheFirstOne) {
  pad->TouchDown();
  pad->Drag({0, 10});
  Frames(5);  // the first camera is held now
  rt().Destroy(camera);
  // Destruction takes effect with the frame, so the old camera is gone before another of the same
  // name appears.
  Frames(1);
  engine::GameObject* second = rt().CreateGameObject("FPSCamera", &player->transform());
  second->AddComponent<kits::WeaponHandler>();
  // The pad is still held from before the swap. The new camera can tilt up here just if the motor
  // finds it and writes the pitch to it.
  Frames(60);
  EXPECT_GT(second->transform().forward().y, 0.9f);
}

TEST_F(PlayerMotorTest, StandsStillWhileTheGateIsClosedOrThePlayerIsDead) {
  input->SetAllowGameplayInput(false);
  Walk({0, 1}, 0.5);
  EXPECT_FLOAT_EQ(pos().z, 0);
  // The gate must be open again here, or the dead player would stand still for the wrong reason.
  input->SetAllowGameplayInput(true);
  ASSERT_TRUE(player->GetComponent<kits::PlayerEventHub>()->Dead.TryStart());
  Walk({0, 1}, 0.5);
  EXPECT_FLOAT_EQ(pos().z, 0);
}

}  // namespace
}  // namespace korvadine::test
