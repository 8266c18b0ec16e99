/*
 * Fires the rig's rifle and grenade and checks what reaches the game's hooks, which record shots,
 * empty magazines, throws and shell casings. Fire comes in by three ways: held input, a direct
 * TryFire, and the auto-attack hook. Many checks sit just before and just after a timed event, so
 * the amount of time run between them matters. Magazine and inventory counts show whether the kit
 * or the game dealt with the reload.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "kits/fpc/grenade.h"
#include "tests/kits/fpc/fpc_rig.h"

namespace {

using korvadine::test::FpcRigTest;

// Held fire: shots 1/8 s apart until the magazine is out; without a game to take over, the kit
// tries its own reload 0.3 s after the last round, and the reload fills the magazine 1 s later.
TEST_F(FpcRigTest, HeldFireEmptiesTheMagazineThenReloadsOnTheClock) {
  ArmRifle(10);
  hooks.takeOverReload = false;
  input->PressAttack();
  Seconds(0.55);  // fire rate alone would allow 5 shots
  input->ReleaseAttack();
  ASSERT_EQ(hooks.shots.size(), 3u);
  for (std::size_t i = 1; i < hooks.shots.size(); ++i) {
    // At 60 frames a second 0.125 s is 7.5 frames, so a shot falls on the next whole frame, about
    // 0.133 s after the last. That is why up to one extra frame is allowed; the tiny slack below
    // absorbs rounding.
    const double gap = hooks.shots[i].at - hooks.shots[i - 1].at;
    EXPECT_GE(gap, 0.125 - 1e-9);
    EXPECT_LT(gap, 0.125 + 1.0 / 60);
  }
  EXPECT_EQ(hooks.shots[0].bullet, "Test/Bullet");
  EXPECT_EQ(rifle->roundsLoaded, 0);
  EXPECT_EQ(hooks.emptied, 1);
  const double emptiedAt = hooks.shots.back().at;

  // Still waiting out the 0.3 s.
  EXPECT_FALSE(hub->Reload.Active());
  // Advances to a moment counted from the last shot, whatever time has already run. At 0.35 s the
  // 0.3 s wait is over by about three frames.
  Seconds(emptiedAt + 0.35 - rt().time().time());
  EXPECT_TRUE(hub->Reload.Active());
  EXPECT_EQ(hooks.reloadBars, (std::vector<float>{1}));
  EXPECT_FALSE(rifleShooter->TryFire()) << "no shot while reloading";

  // The reload should end near 1.3 s after the last shot, so 1.25 and 1.4 lie on either side. The
  // magazine stays at 0 until then: rounds arrive all at once at the end.
  Seconds(emptiedAt + 1.25 - rt().time().time());
  EXPECT_EQ(rifle->roundsLoaded, 0);
  Seconds(emptiedAt + 1.4 - rt().time().time());
  EXPECT_FALSE(hub->Reload.Active());
  EXPECT_EQ(rifle->roundsLoaded, 3);
  // Three of the ten spare rounds moved into the magazine.
  EXPECT_EQ(inventory->GetUnitCount(rifleAmmo), 7);
}

TEST_F(FpcRigTest, EmptyMagazineHookOrTheKitsOwnReload) {
  struct Case {
    const char* what;
    bool takeOver;
    bool ownerGone;
    int hookCalls;
    bool kitReloads;
  };
  const Case cases[] = {
      {"the game takes over", true, false, 1, false},
      {"the game declines", false, false, 1, true},
      {"the installer is gone", true, true, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the counts and recorded shots of the previous case, so every expectation is for one
    // shot.
    hooks = {};
    hooks.takeOverReload = c.takeOver;
    engine::GameObject* game = rt().CreateGameObject("Game");
    // The inventory component serves here as the hooks' owner: once its object is gone, the hooks
    // are no longer called.
    kits::InstallFpcHooks(*game->AddComponent<kits::Inventory>(), hooks);
    if (c.ownerGone) rt().Destroy(game);
    Frames(1);
    inventory->TryGiveItem(rifleType, 1);
    rifle->roundsLoaded = 1;  // before wielding: an empty weapon in hand reloads at once
    ArmRifle(10);
    ASSERT_TRUE(rifleShooter->TryFire());
    EXPECT_EQ(hooks.emptied, c.hookCalls);
    // Past the 0.3 s wait but well short of the reload's end, so a reload the kit began must still
    // be active.
    Seconds(0.4);
    EXPECT_EQ(hub->Reload.Active(), c.kitReloads);
    EXPECT_EQ(hooks.shots.size(), c.ownerGone ? 0u : 1u) << "no hook runs once its installer is gone";
    // Puts away the weapon and its spare ammunition so that they do not carry over into the next
    // case.
    handler->ClearWeapon();
    inventory->TryRemoveUnits(rifleAmmo, inventory->GetUnitCount(rifleAmmo));
  }
}

TEST_F(FpcRigTest, OneFiringHookCallPerProjectileWithSpread) {
  struct Case {
    int projectiles;
    float spread;
  };
  const Case cases[] = {{1, 0}, {8, 0}, {8, 4}};
  ArmRifle(0);
  // A tilted and turned camera makes sure the shots follow its aim and not a world axis.
  camera->transform().SetLocalEulerAngles({10, 30, 0});
  const engine::Vec3 aim = camera->transform().forward();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.projectiles);
    hooks.shots.clear();
    rifle->roundsLoaded = 3;
    rifleShooter->projectilesPerShot = c.projectiles;
    rifleShooter->spread = c.spread;
    // Longer than the 0.125 s between shots, so the fire rate cannot refuse the next TryFire.
    Seconds(0.2);
    ASSERT_TRUE(rifleShooter->TryFire());
    ASSERT_EQ(hooks.shots.size(), static_cast<std::size_t>(c.projectiles));
    EXPECT_EQ(rifle->roundsLoaded, 2) << "one round per shot, whatever the pellets";
    float widest = 0;
    for (const auto& s : hooks.shots) {
      EXPECT_NEAR(glm::length(s.position - camera->transform().position()), 0, 1e-5f);
      // Rounding can push the dot product slightly above 1, where acos would return NaN.
      const float cosine = glm::clamp(glm::dot(s.rotation * engine::kForward, aim), -1.0f, 1.0f);
      widest = std::max(widest, glm::degrees(std::acos(cosine)));
    }
    // The bound lets a pellet be off by the full spread on two axes at once: 4 degrees on each
    // gives about 5.66 on the diagonal.
    EXPECT_LE(widest, c.spread * std::sqrt(2.0f) + 0.01f);
    if (c.spread > 0) {
      EXPECT_GT(widest, 0.1f) << "spread scatters the pellets";
    }
  }
}

TEST_F(FpcRigTest, GrenadesAreThrownByTheKitNotSentToTheFiringHook) {
  inventory->TryGiveItem(grenadeType, 1);
  inventory->TryGiveUnits(grenadeUnits, 2);
  // With the game taking over, the kit does not start a reload of its own from the spare grenades.
  hooks.takeOverReload = true;
  ASSERT_TRUE(handler->SetWeaponByName("Grenade"));
  ASSERT_TRUE(grenadeShooter->TryFire());
  EXPECT_TRUE(hooks.shots.empty());
  EXPECT_EQ(hooks.thrown, 1);
  ASSERT_EQ(rt().FindObjectsOfType<kits::Grenade>().size(), 1u);
  EXPECT_EQ(grenade->roundsLoaded, 0);
  EXPECT_EQ(hooks.emptied, 1) << "the last grenade in hand empties the magazine";
}

TEST_F(FpcRigTest, ShellCasingsGoThroughThePoolingHook) {
  rifleShooter->shell = Load("Test/Shell");
  rifleShooter->shellLifetime = 0.5f;
  ArmRifle(0);

  ASSERT_TRUE(rifleShooter->TryFire());  // no pooled object offered: the kit makes and removes one
  EXPECT_EQ(hooks.shellsSpawned, 1);
  EXPECT_NE(rt().Find("Shell"), nullptr);
  // Past the 0.5 s lifetime. The kit's own casing is destroyed, so the despawn hook must stay at
  // 0.
  Seconds(0.6);
  EXPECT_EQ(rt().Find("Shell"), nullptr);
  EXPECT_EQ(hooks.shellsDespawned, 0);

  hooks.pooledShell = rt().CreateGameObject("Pooled");
  ASSERT_TRUE(rifleShooter->TryFire());
  EXPECT_EQ(hooks.shellsSpawned, 2);
  // Checks at 0.4 and 0.6 s lie on either side of the lifetime, which pooled casings obey as well.
  Seconds(0.4);
  EXPECT_EQ(hooks.shellsDespawned, 0);
  Seconds(0.2);
  EXPECT_EQ(hooks.shellsDespawned, 1);
  EXPECT_NE(rt().Find("Pooled"), nullptr) << "a pooled casing goes back, it is not destroyed";
}

// The touch input fires while the game's auto-attack says so, and a blocked Attack waits.
TEST_F(FpcRigTest, AutoAttackHookDrivesFire) {
  ArmRifle(0);
  hooks.autoAttack = true;
  Frames(1);
  EXPECT_TRUE(hub->Attack.Active());
  EXPECT_EQ(hooks.shots.size(), 1u);
  hooks.autoAttack = false;
  Frames(1);
  EXPECT_FALSE(hub->Attack.Active());

  hooks.autoAttack = true;
  hub->Attack.Stop(2);  // a thrown grenade's block
  // The hook asks for fire the whole time, so Attack has to start by itself once the 2 s block
  // ends, between 1.9 and 2.1 s.
  Seconds(1.9);
  EXPECT_FALSE(hub->Attack.Active());
  Seconds(0.2);
  EXPECT_TRUE(hub->Attack.Active());
}

}  // namespace
