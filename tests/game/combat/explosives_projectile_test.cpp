/*
 * Follows flying things from launch to the moment they vanish: howitzer shells, bullet tracers and
 * a thrown grenade. Templates are written to the content folder, launched with `DoMove` and run
 * for a counted number of frames, and a `Ref` tells whether the object still exists. Where a shell
 * explodes, the health of a soldier near the launch point shows whether the blast reached it and
 * how many times.
 */
#include <gtest/gtest.h>

#include <string>

#include <fmt/format.h>

#include "engine/physics/collider.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/template.h"
#include "game/combat/ai_player.h"
#include "game/combat/bullet_track.h"
#include "game/combat/howitzer_bullet_script.h"
#include "game/combat/match_combat.h"
#include "game/core/archive_data.h"
#include "game/register_game.h"
#include "kits/fpc/grenade.h"
#include "kits/tactical_ai/soldier_health.h"
#include "tests/common/test_runtime.h"
#include "tests/game/combat/weapon_fixture.h"

namespace korvadine::test {
namespace {

class ProjectileTest : public RuntimeTest {
 protected:
  // The shell names `Boom` as its blast, so that template is needed even though no test places it
  // directly. The shell is a kinematic trigger sphere that passes through layers 2 and 30, and 2
  // is its own layer.
  void SetUp() override {
    RegisterGameTypes();
    content_.Write("resources/Boom.template.json",
                   R"({"name": "Boom", "components": [{"type": "BombExplosion", "fields": {"Radius": 15}}]})");
    content_.Write("resources/Shell.template.json", R"({"name": "Shell", "layer": 2, "components": [
      {"type": "SphereCollider", "fields": {"radius": 0.15, "isTrigger": true}},
      {"type": "Rigidbody", "fields": {"isKinematic": true}},
      {"type": "HowitzerBulletScript", "fields": {"boomObj": "Boom", "speed": 10, "ignoreLayers": [2, 30]}}]})");
    content_.Write("resources/Tracer.template.json",
                   R"({"name": "Tracer", "components": [{"type": "BulletTrack", "fields": {"moveSpeed": 10}}]})");
    RuntimeTest::SetUp();
  }

  engine::GameObject* Make(const char* tmpl, const engine::Vec3& at) {
    return rt().Instantiate(*rt().resources().Load<engine::Template>(tmpl), at, engine::Quat(1, 0, 0, 0));
  }
  // A soldier 5 away from the origin with 250 health: each blast that reaches it takes 100.
  kits::SoldierHealth& Soldier() {
    // The health sits on a child, and `AI_Player` links the root to it. The chest box on layer 12
    // gives the blast something to hit.
    engine::GameObject* root = rt().CreateGameObject("Soldier");
    root->transform().SetPosition({5, 0, 0});
    engine::GameObject* body = rt().CreateGameObject("Body", &root->transform());
    auto* health = body->AddComponent<kits::SoldierHealth>();
    health->maxHealth = health->health = 250;
    engine::GameObject* chest = rt().CreateGameObject("Chest", &root->transform());
    chest->SetLayer(12);
    chest->transform().SetLocalPosition({0, 1, 0});
    chest->AddComponent<engine::BoxCollider>();
    root->AddComponent<AIPlayer>()->AI_Player = body;
    return *health;
  }
};

// The crates cover x from -0.55 to -0.05 and from 0.05 to 0.55, so a shell of radius 0.15 at x = 0
// touches both at once. One blast leaves the soldier 150, while one blast per contact would leave
// 50. On the ignored layer 30 nothing explodes.
TEST_F(ProjectileTest, ShellMeetingTwoCollidersInOneStepExplodesOnce) {
  struct Case {
    int layer;
    float soldierHealth;
    bool shellLeft;
  };
  for (const Case& c : {Case{0, 150, false}, Case{30, 250, true}}) {
    SCOPED_TRACE(c.layer);
    Start();
    kits::SoldierHealth& soldier = Soldier();
    for (float x : {-0.3f, 0.3f}) {
      engine::GameObject* crate = rt().CreateGameObject("Crate");
      crate->SetLayer(c.layer);
      crate->SetStatic(true);
      crate->transform().SetPosition({x, 0, 0});
      crate->AddComponent<engine::BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
    }
    engine::GameObject* shell = Make("Shell", {0, 0, 0});
    const engine::Ref<engine::GameObject> shellRef(shell);
    auto* script = shell->GetComponent<HowitzerBulletScript>();
    script->DoMove({0, 0, 0}, {0, 0, 100}, false);
    Frames(3);
    EXPECT_FLOAT_EQ(soldier.GetHealth(), c.soldierHealth);
    EXPECT_EQ(static_cast<bool>(shellRef), c.shellLeft);
    if (c.shellLeft) {
      // Three frames of 1/60 s at speed 10 make 0.5.
      EXPECT_NEAR(shell->transform().position().z, 0.5f, 0.01f) << "flies on at 10 per second";
    }
  }
}

TEST_F(ProjectileTest, ShellExplodesOnArrivalOrAfterItsFuseWhenFiredAtNothing) {
  struct Case {
    engine::Vec3 end;
    bool timed;
    int aliveFrames;  // still flying after this many frames, gone 6 frames later
  };
  // 20 units at 10 per second take 2 s, or 120 frames, so the shell must be there after 117 and
  // gone by 123. The 1000 units would take 100 s, so the timed shell ends by its fuse instead,
  // between frames 267 and 273, or about 4.5 s. Both end more than 15 from the soldier, beyond the
  // blast radius.
  for (const Case& c : {Case{{0, 0, 20}, false, 117}, Case{{0, 0, 1000}, true, 267}}) {
    SCOPED_TRACE(c.end.z);
    Start();
    kits::SoldierHealth& soldier = Soldier();
    const engine::Ref<engine::GameObject> shell(Make("Shell", {0, 0, 0}));
    shell->GetComponent<HowitzerBulletScript>()->DoMove({0, 0, 0}, c.end, c.timed);
    Frames(c.aliveFrames);
    ASSERT_TRUE(shell);
    Frames(6);
    EXPECT_FALSE(shell);
    EXPECT_FLOAT_EQ(soldier.GetHealth(), 250) << "blown up far from the soldier";
  }
}

TEST_F(ProjectileTest, TracerGoesOnArrivalOrAfterItsLifeTime) {
  struct Case {
    float distance;
    // Here too the object must be gone 6 frames later. The near tracer has covered about 1.4 of
    // its 2 units after 7 frames; the far one cannot arrive in time, so its life time must end it
    // between frames 57 and 63, close to one second.
    int aliveFrames;
  };
  // 10 per second by the 0.02 s physics step: 0.2 a frame, so 2 units take 9 frames to come within 0.3.
  for (const Case& c : {Case{2, 7}, Case{1000, 57}}) {
    SCOPED_TRACE(c.distance);
    const engine::Ref<engine::GameObject> tracer(Make("Tracer", {0, 0, 0}));
    tracer->GetComponent<BulletTrack>()->DoMove({0, 0, 0}, {c.distance, 0, 0});
    Frames(c.aliveFrames);
    ASSERT_TRUE(tracer);
    Frames(6);
    EXPECT_FALSE(tracer);
  }
}

class GrenadeThrowTest : public WeaponTest {};

// The stock is set to a single grenade, so one throw must bring it to 0 and the next attack must
// be refused. No frame runs between the throw and the checks, so both have to take effect at once.
TEST_F(GrenadeThrowTest, ThrowingTheLastGrenadeEmptiesTheStockAndBlocksFiring) {
  MakeMatch();
  rt().CreateGameObject("Combat")->AddComponent<MatchCombat>();
  ArchiveData::GetInstance()->SetGrenadeNum(1);
  Frames(1);
  engine::GameObject* thrown = rt().CreateGameObject("Thrown");
  // The object is inactive while the component is added, so the long fuse is already set when
  // activation starts the grenade.
  thrown->SetActive(false);
  thrown->AddComponent<kits::Grenade>()->fuse = 10;
  thrown->SetActive(true);
  EXPECT_EQ(ArchiveData::GetInstance()->GetGrenadeNum(), 0);
  EXPECT_FALSE(hub->Attack.TryStart());
}

}  // namespace
}  // namespace korvadine::test
