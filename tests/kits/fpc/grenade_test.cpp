#include <algorithm>

#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "kits/fpc/grenade.h"
#include "tests/kits/fpc/fpc_rig.h"

namespace {

using korvadine::test::FpcRigTest;

class GrenadeTest : public FpcRigTest {
 protected:
  // A body root at `x` on `layer` with `parts` sphere colliders on children.
  void Body(const std::string& name, float x, int layer, int parts) {
    engine::GameObject* root = rt().CreateGameObject(name);
    root->transform().SetPosition({x, 0, 10});
    for (int i = 0; i < parts; ++i) {
      engine::GameObject* part = rt().CreateGameObject(name + "Part", &root->transform());
      part->SetLayer(layer);
      part->transform().SetLocalPosition({0, 0.5f * static_cast<float>(i), 0});
      part->AddComponent<engine::SphereCollider>()->radius = 0.3f;
    }
  }
};

// The blast hands each reached root to the hook once, however many of its colliders it reaches.
TEST_F(GrenadeTest, BlastReachesEachRootOnceAfterTheFuse) {
  Body("TwoParts", 1, 25, 2);
  Body("OnePart", -2, 27, 1);
  Body("Far", 8, 25, 1);           // outside the radius of 5
  Body("OtherLayer", 0.5f, 3, 1);  // not on the grenade's mask
  const auto* tmpl = Load("Test/Grenade");
  engine::GameObject* thrown = rt().Instantiate(*tmpl, {0, 0, 10}, engine::Quat(1, 0, 0, 0));
  auto* g = thrown->GetComponent<kits::Grenade>();
  ASSERT_NE(g, nullptr);
  g->mask = (1u << 25) | (1u << 27);
  // Its own collider never counts as a target.
  thrown->AddComponent<engine::SphereCollider>()->radius = 0.2f;
  EXPECT_EQ(hooks.thrown, 1);
  const engine::Ref<kits::Grenade> live(g);

  Seconds(0.9);
  EXPECT_TRUE(hooks.reached.empty()) << "the fuse is 1 s";
  Seconds(0.2);
  auto reached = hooks.reached;
  std::sort(reached.begin(), reached.end());
  EXPECT_EQ(reached, (std::vector<std::string>{"OnePart", "TwoParts"}));
  EXPECT_FALSE(live) << "the grenade is gone after its blast";
}

TEST_F(GrenadeTest, ABlastWithoutHooksDoesNothingButEnd) {
  kits::UninstallFpcHooks(*hub);
  Body("Near", 1, 25, 1);
  rt().Instantiate(*Load("Test/Grenade"), {0, 0, 10}, engine::Quat(1, 0, 0, 0));
  Seconds(1.2);
  EXPECT_TRUE(hooks.reached.empty());
  EXPECT_EQ(hooks.thrown, 0);
  EXPECT_TRUE(rt().FindObjectsOfType<kits::Grenade>().empty());
  EXPECT_NE(rt().Find("Near"), nullptr);
}

}  // namespace
