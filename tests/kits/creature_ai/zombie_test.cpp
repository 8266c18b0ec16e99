/*
 * Runs zombies against a player in a small AI world and checks their chase, swing timing, damage
 * handling and registry entry. The fixture builds the world, then installs recording hooks tied to
 * an owner component. Outcomes are read from two sides: the zombie's own events, counted by
 * lambdas, and the hook calls, stored with their game time.
 */
#include <gtest/gtest.h>

#include <vector>

#include "kits/creature_ai/creature_ai_hooks.h"
#include "kits/creature_ai/creature_registry.h"
#include "kits/creature_ai/zombie_body.h"
#include "tests/common/test_runtime.h"
#include "tests/kits/tactical_ai/ai_test_world.h"

namespace korvadine::test {
namespace {

using engine::Vec3;
using kits::ZombieBody;

// The rt pointer must be set before the first hit, because MeleeHit reads the game clock through
// it.
struct RecordingCreatureHooks : kits::CreatureAiHooks {
  struct Hit {
    double time;
    const engine::GameObject* target;
    float damage;
  };
  std::vector<Hit> hits;
  std::vector<const ZombieBody*> deaths;
  engine::Runtime* rt = nullptr;
  void MeleeHit(ZombieBody&, engine::GameObject& target, float damage) override {
    hits.push_back({rt->time().time(), &target, damage});
  }
  void Died(ZombieBody& body) override { deaths.push_back(&body); }
};

class ZombieTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    world_ = std::make_unique<AiWorld>(rt());
    hooks_.rt = &rt();
    // The hooks are installed on a component of their own, so a test can end the installation by
    // destroying that component.
    owner_ = rt().CreateGameObject("Game")->AddComponent<HookOwner>();
    kits::InstallCreatureAiHooks(*owner_, hooks_);
  }
  ZombieBody* Zombie(Vec3 at) {
    engine::GameObject* o = rt().CreateGameObject("Zombie");
    o->transform().SetPosition(at);
    auto* agent = o->AddComponent<engine::NavMeshAgent>();
    agent->radius = 0.4f;
    agent->speed = 4;
    return o->AddComponent<ZombieBody>();
  }
  std::unique_ptr<AiWorld> world_;
  RecordingCreatureHooks hooks_;
  HookOwner* owner_ = nullptr;
};

TEST_F(ZombieTest, ChasesThePlayerAndHitsInRangeOncePerCooldown) {
  engine::GameObject* player = world_->Player({8, 0, 0});
  ZombieBody* z = Zombie({-8, 0, 0});
  z->attackCooldown = 1.5f;
  z->attackWindup = 0.3f;
  z->attackDamage = 12;
  int swings = 0;
  z->attacked.Add(*z, [&](ZombieBody&) { ++swings; });
  ASSERT_TRUE(rt().RunUntil([&] { return !hooks_.hits.empty(); }, 20)) << "it reached the player round the wall";
  // The player stands still, so the distance at the moment of the hit may exceed the attack range
  // by a quarter at most.
  EXPECT_LE(DistanceXZ(z->transform().position(), player->transform().position()), z->attackRange * 1.25f);
  rt().RunFor(5);
  // The first hit ended RunUntil; at a 1.5 s cooldown three more fall 1.5, 3 and 4.5 s into these
  // 5 s, which makes four.
  ASSERT_GE(hooks_.hits.size(), 4u);
  for (std::size_t i = 0; i < hooks_.hits.size(); ++i) {
    EXPECT_EQ(hooks_.hits[i].target, player);
    EXPECT_EQ(hooks_.hits[i].damage, 12);
    if (i > 0) {
      // The tolerance is one and a half frames at 60 frames per second, since hits can land only
      // on frame boundaries.
      EXPECT_NEAR(hooks_.hits[i].time - hooks_.hits[i - 1].time, 1.5, 1.5 / 60);
    }
  }
  // A swing is counted when its windup begins and the hit comes when it ends, so a swing still
  // under way has no hit yet.
  EXPECT_EQ(swings, static_cast<int>(hooks_.hits.size()) + (z->swinging() ? 1 : 0));
}

TEST_F(ZombieTest, PlayerWhoStepsOutOfReachDuringTheWindupIsNotHit) {
  engine::GameObject* player = world_->Player({-6, 0, 10});
  ZombieBody* z = Zombie({-7, 0, 10});
  // With speed 0 the zombie cannot follow, so moving the player from 1 to 6 units away keeps it
  // out of reach for the rest of the windup.
  z->GetComponent<engine::NavMeshAgent>()->speed = 0;
  z->attackWindup = 0.5f;
  ASSERT_TRUE(rt().RunUntil([&] { return z->swinging(); }, 1));
  player->transform().SetPosition({-1, 0, 10});
  rt().RunFor(1);
  EXPECT_TRUE(hooks_.hits.empty());
}

TEST_F(ZombieTest, DamageEntryReportsInjuriesAndDeathOnce) {
  struct Case {
    std::vector<int> blows;
    int left;
    int injuries;
    int deaths;
  };
  // Blows of 0 and -5 neither hurt nor heal. For {60, 50}, the first blow leaves 40 and counts as
  // an injury; the second stops at 0 instead of -10 and counts as a death, not as another injury.
  // After {100}, the two blows of 10 change nothing.
  const Case cases[] = {
      {{30}, 70, 1, 0},
      {{0, -5}, 100, 0, 0},
      {{60, 50}, 0, 1, 1},
      {{100, 10, 10}, 0, 0, 1},
  };
  world_->Player({8, 0, 8});
  for (const Case& c : cases) {
    // The hooks outlive each case, so deaths recorded by an earlier zombie would otherwise be
    // counted again.
    hooks_.deaths.clear();
    ZombieBody* z = Zombie({-8, 0, 8});
    z->SetHealth(100);
    int injuries = 0;
    int deaths = 0;
    z->injured.Add(*z, [&](ZombieBody&, int) { ++injuries; });
    z->died.Add(*z, [&](ZombieBody&) { ++deaths; });
    for (int blow : c.blows) z->Damage(blow, kits::CreatureTargetType::None, nullptr, 100);
    EXPECT_EQ(z->currentHealth, c.left);
    EXPECT_EQ(z->startingHealth, 100);
    EXPECT_EQ(injuries, c.injuries);
    EXPECT_EQ(deaths, c.deaths);
    EXPECT_EQ(hooks_.deaths.size(), static_cast<std::size_t>(c.deaths));
    EXPECT_EQ(z->GetComponent<engine::NavMeshAgent>()->enabled(), c.deaths == 0);
    rt().Destroy(&z->gameObject());
    Frames(1);
  }
}

TEST_F(ZombieTest, DeadZombieStopsAndTheRegistryForgetsIt) {
  world_->Player({2, 0, 8});
  ZombieBody* a = Zombie({0, 0, 8});
  Zombie({-8, 0, 12});
  auto& registry = kits::CreatureRegistry::Of(rt());
  EXPECT_EQ(registry.bodies().size(), 2u);
  a->SetHealth(5);
  a->Damage(5);
  // The alive count drops with the killing blow itself, before another frame runs; the list of
  // bodies is checked once the object has been destroyed.
  EXPECT_EQ(registry.aliveCount(), 1u);
  rt().RunFor(3);
  EXPECT_TRUE(hooks_.hits.empty()) << "a dead zombie does not swing";
  rt().Destroy(&a->gameObject());
  Frames(1);
  EXPECT_EQ(registry.bodies().size(), 1u);
}

TEST_F(ZombieTest, WithoutHooksItStillSwingsButNothingIsReported) {
  // Destroying the component ends the hooks while the zombie's own events go on firing, which is
  // why swings are still counted below.
  rt().Destroy(owner_->gameObject().GetComponent<HookOwner>());
  Frames(1);
  world_->Player({-6, 0, 10});
  ZombieBody* z = Zombie({-7, 0, 10});
  int swings = 0;
  z->attacked.Add(*z, [&](ZombieBody&) { ++swings; });
  rt().RunFor(2);
  EXPECT_GE(swings, 1);
  EXPECT_TRUE(hooks_.hits.empty()) << "the hooks' owner is gone";
}

}  // namespace
}  // namespace korvadine::test
