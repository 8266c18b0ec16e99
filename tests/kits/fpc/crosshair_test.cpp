/*
 * Places sphere targets and a wall in front of the camera and checks which transform the crosshair
 * tracks. Results are read from the crosshair itself and from the hook that it reports to, where
 * nullptr stands for no target. Positions are given relative to the eye, and frames must run after
 * a move before the result is read.
 */
#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "kits/fpc/crosshair.h"
#include "tests/kits/fpc/fpc_rig.h"

namespace {

using korvadine::test::FpcRigTest;

TEST_F(FpcRigTest, CrosshairTracksAVisibleEnemyThroughThePhysics) {
  auto* crosshair = camera->AddComponent<kits::Crosshair>();
  crosshair->assistedRadius = 1;
  const engine::Vec3 eye = camera->transform().position();

  engine::GameObject* enemy = rt().CreateGameObject("Enemy");
  enemy->SetLayer(25);
  enemy->AddComponent<engine::SphereCollider>()->radius = 0.3f;
  engine::GameObject* wall = rt().CreateGameObject("Wall");
  wall->AddComponent<engine::BoxCollider>()->size = {4, 4, 0.2f};
  wall->transform().SetPosition(eye + engine::Vec3(0, 0, 100));  // out of the way

  struct Case {
    const char* what;
    engine::Vec3 enemyAt;  // from the eye
    float wallZ;           // from the eye
    bool tracked;
  };
  // The assisted radius of 1 and the enemy's radius of 0.3 add up to a reach of 1.3 from the view
  // ray, so an enemy 1.1 to the side is found and one 2 to the side is not. The wall hides an
  // enemy at 10 when it stands at 5, but not one at 4.
  const Case cases[] = {
      {"straight ahead", {0, 0, 10}, 100, true},    {"inside the assisted radius", {1.1f, 0, 10}, 100, true},
      {"outside it", {2, 0, 10}, 100, false},       {"behind a wall", {0, 0, 10}, 5, false},
      {"in front of the wall", {0, 0, 4}, 5, true}, {"beyond the range", {0, 0, 150}, 200, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    enemy->transform().SetPosition(eye + c.enemyAt);
    wall->transform().SetPosition(eye + engine::Vec3(0, 0, c.wallZ));
    // Clearing first makes the last entry belong to this case; a case without a target must still
    // report, with nullptr.
    hooks.tracked.clear();
    Frames(2);  // statics moved are seen from the next fixed step
    ASSERT_FALSE(hooks.tracked.empty());
    EXPECT_EQ(hooks.tracked.back(), c.tracked ? &enemy->transform() : nullptr);
    EXPECT_EQ(crosshair->tracked(), hooks.tracked.back());
  }
}

TEST_F(FpcRigTest, CrosshairPrefersTheCandidateRightUnderItToOnesTheAssistedRadiusFinds) {
  auto* crosshair = camera->AddComponent<kits::Crosshair>();
  crosshair->assistedRadius = 1;
  const engine::Vec3 eye = camera->transform().position();
  const auto candidate = [&](const char* name, const engine::Vec3& at) {
    engine::GameObject* o = rt().CreateGameObject(name);
    o->SetLayer(25);
    o->AddComponent<engine::SphereCollider>()->radius = 0.3f;
    o->transform().SetPosition(eye + at);
    return &o->transform();
  };
  engine::Transform* ahead = candidate("Ahead", {0, 0, 10});
  // At 0.9 to the side it lies beyond its own radius of 0.3 from the view ray, but within the 1.3
  // that the assisted check reaches.
  engine::Transform* beside = candidate("Beside", {0.9f, 0, 5});  // nearer, off the view ray
  struct Case {
    const char* what;
    engine::Vec3 aheadAt;  // from the eye
    engine::Transform* tracked;
  };
  // Moved to -1.2, the first target leaves the ray but stays within 1.3, so both are candidates
  // and the one at distance 5 wins over the one at 10.
  for (const Case& c : {Case{"one on the view ray", {0, 0, 10}, ahead},
                        Case{"none on it: the nearest the sphere meets", {-1.2f, 0, 10}, beside}}) {
    SCOPED_TRACE(c.what);
    ahead->SetPosition(eye + c.aheadAt);
    Frames(1);
    EXPECT_EQ(crosshair->tracked(), c.tracked);
  }
}

TEST_F(FpcRigTest, CrosshairChecksCanBeStaggered) {
  auto* crosshair = camera->AddComponent<kits::Crosshair>();
  crosshair->interval = 4;
  Frames(12);
  // One check every 4 frames gives 3 reports in 12 frames.
  EXPECT_EQ(hooks.tracked.size(), 3u);
}

}  // namespace
