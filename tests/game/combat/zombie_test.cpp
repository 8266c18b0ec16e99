/*
 * Checks how damage reaches a zombie's health, how its hit volumes switch on and off, and how its
 * death is counted and followed by a replacement. The fixture writes a small scene and a bullet
 * template as content, and Play loads that scene under a chosen game mode. Tests then hurt a
 * zombie through a volume, through its health component or with real bullets, and compare the
 * health left and the match's counters. Each case in a table calls Start before Play, so it begins
 * with unhurt zombies.
 */
#include <gtest/gtest.h>

#include <string>

#include <fmt/format.h>

#include "engine/physics/collider.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/template.h"
#include "game/combat/ai_player.h"
#include "game/combat/zombie_box.h"
#include "game/combat/zombie_health.h"
#include "game/core/game_const.h"
#include "game/match/game_manager.h"
#include "game/register_game.h"
#include "kits/creature_ai/zombie_body.h"
#include "kits/pool/spawn_pool.h"
#include "tests/common/test_runtime.h"

namespace korvadine::test {
namespace {

// A wave zombie "Wave" at x = -5 with head and body volumes, and a Zombie-match body "Varnok" at
// x = 5 whose AIPlayer counts its death; both with 40 health.
constexpr const char* kScene = R"({"objects": [
  {"name": "GameManager", "components": [{"type": "GameManager"}, {"type": "MatchCombat"}]},
  {"name": "Player", "tag": "Player", "transform": {"position": [0, 0, -30]},
   "components": [{"type": "PlayerEventHub"}, {"type": "PlayerInput"}, {"type": "PlayerDamageHandler"}],
   "children": [{"name": "FPSCamera", "components": [{"type": "WeaponHandler"}]}]},
  {"name": "Spawn Pool", "components": [{"type": "SpawnPool"}]},
  {"name": "LookPad", "components": [{"type": "TouchPad"}]},
  {"name": "WalkController", "components": [{"type": "Joystick"}]},
  {"name": "Attack", "components": [{"type": "TouchButton"}]},
  {"name": "Wave", "transform": {"position": [-5, 0, 10]},
   "components": [{"type": "ZombieBody", "fields": {"startingHealth": 40, "currentHealth": 40, "attackRange": 0}},
                  {"type": "ZombieHealth"}],
   "children": [{"name": "Head", "transform": {"position": [0, 1.7, 0]},
                 "components": [{"type": "BoxCollider", "enabled": false, "fields": {"size": [0.4, 0.4, 0.4]}},
                                {"type": "ZombieBox", "fields": {"zbt": "Head"}}]},
                {"name": "Chest", "transform": {"position": [0, 1.0, 0]},
                 "components": [{"type": "BoxCollider", "enabled": false, "fields": {"size": [0.6, 0.8, 0.4]}},
                                {"type": "ZombieBox"}]}]},
  {"name": "Varnok", "transform": {"position": [5, 0, 10]},
   "components": [{"type": "ZombieBody", "fields": {"startingHealth": 40, "currentHealth": 40, "attackRange": 0}},
                  {"type": "ZombieHealth"}, {"type": "AIPlayer", "fields": {"AI_Player": "Varnok"}}],
   "children": [{"name": "Chest", "transform": {"position": [0, 1.0, 0]},
                 "components": [{"type": "BoxCollider", "fields": {"size": [0.6, 0.8, 0.4]}},
                                {"type": "HitBox", "fields": {"bodyPart": "Spine"}}]}]}]})";

class ZombieTest : public RuntimeTest {
 protected:
  // The types are registered and the content written before the base SetUp runs, so both are
  // already there for the runtime that the tests load the scene into.
  void SetUp() override {
    RegisterGameTypes();
    content_.Write("resources/Bullets/Player.template.json",
                   R"({"name": "Bullet", "components": [{"type": "PlayerBulletScript", "fields": {"damage": 10}}]})");
    content_.Write("resources/Game/PickUpWeapons/AK47.template.json", R"({"name": "AK47_PickUp"})");
    content_.Write("scenes/Yard.scene.json", kScene);
    RuntimeTest::SetUp();
  }

 public:  // the case tables' blows reach in
  // The mode is chosen before the scene loads because the match takes its mode as it starts. The
  // returned reference belongs to this match, so it must not be kept across another Start or Play.
  GameManager& Play(GameType mode) {
    GameConst::GetInstance()->currentGameType = mode;
    rt().LoadScene("Yard");
    rt().Step();
    rt().Step();
    return *GameManager::Instance;
  }
  // Each bullet starts at the target's own x and y with z = 0 and flies straight along z. For the
  // wave zombie's head that is from (-5, 1.7, 0) to (-5, 1.7, 10), so nothing but the aimed volume
  // lies on its line. All the bullets are created before the single step, which puts their hits in
  // the same frame.
  void Shoot(const engine::Vec3& to, int bullets = 1) {
    const auto* bullet = rt().resources().Load<engine::Template>("Bullets/Player");
    const engine::Vec3 from{to.x, to.y, 0};
    for (int i = 0; i < bullets; ++i)
      GameManager::Instance->CreateShootBullet(*bullet, from, engine::LookRotation(to - from));
    rt().Step();
  }
  // Time advances in whole frames, so the run can end up to one frame later than asked.
  void RunFor(double seconds) {
    const double until = rt().time().time() + seconds;
    while (rt().time().time() < until) rt().Step();
  }
  // These lookups dereference what they find, so the name or path must exist in the scene. They
  // can't be used to ask whether a zombie is still there.
  ZombieHealth& Health(const char* name) { return *rt().Find(name)->GetComponent<ZombieHealth>(); }
  ZombieBox& Box(const char* path) { return *rt().Find(path)->GetComponent<ZombieBox>(); }
  bool VolumeOn(const char* path) { return rt().Find(path)->GetComponent<engine::Collider>()->enabled(); }
};

// World positions of the volumes in kScene, the parent's position plus the child's offset: (-5, 0,
// 10) plus (0, 1.7, 0) gives the wave head. Moving a zombie in the scene means changing these as
// well.
const engine::Vec3 kWaveHead{-5, 1.7f, 10}, kWaveChest{-5, 1.0f, 10}, kVarnokChest{5, 1.0f, 10};

// From 40 health, a blow of 10 on the head costs 30 and leaves 10, while the same blow on the body
// leaves 30. The tripling belongs to the head volume: Damage called with its head flag set still
// takes just 10. The bullets carry 10 damage and must give the same results as the direct calls.
TEST_F(ZombieTest, DamageThroughVolumesAndHealth) {
  const struct {
    const char* what;
    void (*blow)(ZombieTest&);
    int healthLeft;
  } cases[] = {
      {"head volume triples", [](ZombieTest& t) { t.Box("Wave/Head").Damga(10); }, 10},
      {"body volume passes", [](ZombieTest& t) { t.Box("Wave/Chest").Damga(10); }, 30},
      {"the head flag is ignored", [](ZombieTest& t) { t.Health("Wave").Damage(10, true); }, 30},
      {"a bullet on the head volume", [](ZombieTest& t) { t.Shoot(kWaveHead); }, 10},
      {"a bullet on the body volume", [](ZombieTest& t) { t.Shoot(kWaveChest); }, 30},
  };
  for (const auto& c : cases) {
    Start();
    Play(GameType::Challenge);
    RunFor(0.2);  // volumes switched on
    c.blow(*this);
    EXPECT_EQ(Health("Wave").CurrentHealth(), c.healthLeft) << c.what;
  }
}

// The scene authors these colliders as disabled, so finding one enabled shows that the zombie
// switched it on itself.
TEST_F(ZombieTest, VolumesComeOnAfterSpawnAndGoOffForGoodAtDeath) {
  Play(GameType::Challenge);
  EXPECT_FALSE(VolumeOn("Wave/Head"));
  RunFor(0.2);
  EXPECT_TRUE(VolumeOn("Wave/Head"));
  Health("Wave").Damage(40, false);
  EXPECT_TRUE(Health("Wave").isAIDeath);
  // This wait is longer than the 0.2 s the volumes need to come on, so one that was switched on
  // again after death would be caught.
  RunFor(0.5);
  EXPECT_FALSE(VolumeOn("Wave/Head"));
  EXPECT_FALSE(VolumeOn("Wave/Chest"));
}

// The first blow leaves 40 - 25 = 15, and each head bullet takes 30. The second bullet therefore
// meets a zombie that is already dead: health must stop at 0 and the live count must fall by one,
// not two.
TEST_F(ZombieTest, AWaveZombieKilledByTwoBulletsInOneFrameReportsOnce) {
  GameManager& gm = Play(GameType::Challenge);
  RunFor(0.2);
  const int live = gm.CurrentLiveZombieNum();
  Health("Wave").Damage(25, false);
  Shoot(kWaveHead, 2);  // each alone would kill
  EXPECT_EQ(Health("Wave").CurrentHealth(), 0);
  EXPECT_EQ(gm.CurrentLiveZombieNum(), live - 1);
}

// Five bullets of 10 make 50 against 40 health, so one is to spare. The other case takes the
// health away behind the AIPlayer's back, and the AIPlayer must still notice the death and report
// it.
TEST_F(ZombieTest, AZombieMatchBodyDiesOnceWhateverKillsIt) {
  const struct {
    const char* what;
    void (*kill)(ZombieTest&);
  } cases[] = {
      {"bullets", [](ZombieTest& t) { t.Shoot(kVarnokChest, 5); }},
      {"a blow that bypasses the AIPlayer", [](ZombieTest& t) { t.Health("Varnok").Damage(100, false); }},
  };
  for (const auto& c : cases) {
    Start();
    GameManager& gm = Play(GameType::Zombie);
    c.kill(*this);
    ASSERT_TRUE(rt().Find("Varnok")->GetComponent<AIPlayer>()->IsAIDead()) << c.what;
    // One more shot at the dead body must not add a second kill.
    Shoot(kVarnokChest);
    EXPECT_EQ(gm.KillEnemyNum(), 1) << c.what;
    // The checks at about 1.8 s and 2.1 s after death lie on either side of the 2 s delay.
    RunFor(1.8);
    ASSERT_NE(rt().Find("Varnok"), nullptr) << c.what;
    RunFor(0.3);
    EXPECT_EQ(rt().Find("Varnok"), nullptr) << c.what << ": replaced 2 s after death";
    // A count of one shows that the death led to a single replacement from the pool.
    EXPECT_EQ(rt().Find("Spawn Pool")->GetComponent<kits::SpawnPool>()->spawnedCount(), 1u) << c.what;
  }
}

TEST_F(ZombieTest, ABodyEnteringAfterTheSelectionMovedOnFollowsTheMatchsMode) {
  Play(GameType::Zombie);
  // The selected mode now differs from the one the running match began with. A body that consulted
  // the selection would treat itself as an ordinary enemy and leave its zombie health untouched.
  GameConst::GetInstance()->currentGameType = GameType::Normal;
  engine::GameObject* late = rt().Instantiate(*rt().Find("Varnok"));
  late->GetComponent<AIPlayer>()->SetAIPlayerHp(30);
  EXPECT_EQ(late->GetComponent<ZombieHealth>()->CurrentHealth(), 30)
      << "a zombie's health, as the match is a Zombie one";
  // ApplyDamage returns the health left, here 30 - 10.
  EXPECT_EQ(late->GetComponent<AIPlayer>()->ApplyDamage(10), 20);
}

TEST_F(ZombieTest, HealthOfAZombieWhoseKitBodyIsGoneReadsZero) {
  Play(GameType::Challenge);
  ZombieHealth& health = Health("Wave");
  ASSERT_EQ(health.CurrentHealth(), 40);
  // Just the body component goes. ZombieHealth stays on its object and has to cope with losing the
  // component its value comes from.
  rt().Destroy(rt().Find("Wave")->GetComponent<kits::ZombieBody>());
  rt().Step();
  EXPECT_EQ(health.CurrentHealth(), 0);
}

}  // namespace
}  // namespace korvadine::test
