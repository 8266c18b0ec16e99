/*
 * Drives a player motor through axis sources that another component installs, in place of touch
 * input. The fixture sets up a floor, the player, an untouched stick and the component that
 * answers as both sources. One test then installs, uninstalls, reinstalls and destroys that
 * component in turn. Each phase goes on from the position and yaw the phase before it left, so the
 * steps cannot be reordered.
 */
#include <string_view>

#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/runtime.h"
#include "kits/fpc/player_event_hub.h"
#include "kits/fpc/player_input.h"
#include "kits/fpc/player_motor.h"
#include "kits/fpc/weapon_handler.h"
#include "kits/register_kits.h"
#include "kits/touch/joystick.h"
#include "tests/common/test_runtime.h"

namespace korvadine::test {
namespace {

// A game component that hands the motor fixed axes by name.
class FixedAxes : public engine::Component, public kits::MoveAxisSource, public kits::LookAxisSource {
 public:
  // Names not listed give 0, so a half stick forward and a steady turn are the whole input.
  float GetAxis(std::string_view name) override {
    if (name == kits::MotorAxis::kVertical) return 0.5f;
    if (name == kits::MotorAxis::kLookX) return 1;
    return 0;
  }
};

// A player on a floor facing +Z, a walk stick that nobody touches.
class PlayerMotorSourcesTest : public RuntimeTest {
 protected:
  void SetUp() override {
    kits::RegisterKitTypes();
    RuntimeTest::SetUp();
    engine::GameObject* floor = rt().CreateGameObject("Floor");
    floor->SetStatic(true);
    // The box is 1 m high, so a centre at -0.5 puts its top at y = 0.
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<engine::BoxCollider>()->size = {100, 1, 100};
    player = rt().CreateGameObject("Player");
    player->transform().SetPosition({0, 1, 0});
    player->AddComponent<kits::PlayerEventHub>();
    player->AddComponent<kits::PlayerInput>()->mouseLookSensitivity = {1, 1};
    motor = player->AddComponent<kits::PlayerMotor>();
    rt().CreateGameObject("FPSCamera", &player->transform())->AddComponent<kits::WeaponHandler>();
    rt().CreateGameObject(kits::Joystick::kObjectName)->AddComponent<kits::Joystick>();
    axes = rt().CreateGameObject("Axes")->AddComponent<FixedAxes>();
  }
  engine::Vec3 pos() const { return player->transform().position(); }

  engine::GameObject* player = nullptr;
  kits::PlayerMotor* motor = nullptr;
  FixedAxes* axes = nullptr;
};

TEST_F(PlayerMotorSourcesTest, InstalledSourcesWalkAndTurnTheBodyUntilUninstalledOrGone) {
  kits::InstallMoveAxisSource(*axes, *axes);
  kits::InstallLookAxisSource(*axes, *axes);
  Frames(60);
  EXPECT_NEAR(motor->yaw(), 36, 0.5f) << "1 unit of look axis for 1 s at 36 degrees per second";
  // At 2 m/s over a 36 degree turn the path is an arc: z ends near 1.87 and x near 0.61, so both
  // bounds leave room.
  EXPECT_GT(pos().z, 1.5f) << "half stick forward, turning right as it goes";
  EXPECT_GT(pos().x, 0.1f);

  kits::UninstallMoveAxisSource(*axes);
  kits::UninstallLookAxisSource(*axes);
  // Read before another frame runs, so the exact comparison below catches even one extra step.
  const engine::Vec3 stopped = pos();
  Frames(30);
  EXPECT_EQ(pos(), stopped) << "back to the untouched stick";
  EXPECT_NEAR(motor->yaw(), 36, 0.5f);

  kits::InstallMoveAxisSource(*axes, *axes);
  rt().Destroy(&axes->gameObject());
  Frames(1);  // removal happens at the frame's end
  EXPECT_GT(pos().z, stopped.z);
  // Sampled after the frame in which the dying source could still move the body.
  const engine::Vec3 gone = pos();
  Frames(30);
  EXPECT_EQ(pos(), gone) << "a source whose owner is gone is not asked";
}

}  // namespace
}  // namespace korvadine::test
