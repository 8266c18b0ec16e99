#include <gtest/gtest.h>

#include "kits/fpc/camera_shake.h"
#include "tests/kits/fpc/fpc_rig.h"

namespace {

using korvadine::test::FpcRigTest;

// A shake moves the camera around its place, dies down over game time and puts it back exactly.
TEST_F(FpcRigTest, CameraShakeDecaysAndReturnsTheCamera) {
  auto* shake = camera->AddComponent<kits::CameraShake>();
  shake->decay = 0.1f;
  shake->maxStrength = 0.05f;
  const engine::Vec3 home = camera->transform().localPosition();

  shake->Shake(0.01f);
  shake->Shake(1);
  EXPECT_FLOAT_EQ(shake->strength(), 0.05f) << "capped";
  Frames(1);
  EXPECT_GT(glm::length(camera->transform().localPosition() - home), 0);
  EXPECT_LE(glm::length(shake->offset()), 0.05f * std::sqrt(2.0f));

  Seconds(0.25);
  EXPECT_NEAR(shake->strength(), 0.05f - 0.1f * (0.25f + 1.0f / 60), 1e-4f);
  Seconds(0.3);
  EXPECT_EQ(shake->strength(), 0);
  EXPECT_EQ(camera->transform().localPosition(), home);
}

}  // namespace
