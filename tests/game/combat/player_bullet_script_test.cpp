/*
 * Fires bullets at a player, a foe and a teammate in a small scene and checks both the damage and
 * what follows from a death: kill and headshot counts, the ragdoll, the flinch and the dropped
 * weapon. Bullets are made through `GameManager::Instance` from templates that differ only in who
 * fired them, and one step carries them to their target. Delayed effects are then reached by
 * running the clock forward. Tests with several cases start a fresh runtime for each, so no wound
 * or count carries over.
 */
#include <gtest/gtest.h>

#include <string>

#include <fmt/format.h>

#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/template.h"
#include "game/combat/ai_player.h"
#include "game/core/archive_data.h"
#include "game/core/game_const.h"
#include "game/match/game_manager.h"
#include "game/register_game.h"
#include "kits/fpc/player_damage_handler.h"
#include "kits/pool/spawn_pool.h"
#include "kits/ragdoll/ragdoll_manager.h"
#include "kits/tactical_ai/soldier_health.h"
#include "tests/common/test_runtime.h"

namespace korvadine::test {
namespace {

// A body at x: its AIPlayer, the kit's health on the body, a head box and a chest box.
std::string Body(const char* name, float x, bool teamer) {
  // The text starts with a comma because it is appended to an existing array, and fmt prints the
  // bool as `true` or `false`, which JSON accepts. The head multiplies damage by 3 and the chest
  // by 1.5. The head's bone index 1 matches its place in the ragdoll's bone list, where the chest
  // comes first, so the two must change together.
  return fmt::format(R"(, {{"name": "{0}", "transform": {{"position": [{1}, 0, 10]}},
    "components": [{{"type": "AIPlayer", "fields": {{"isTeamer": {2}, "AI_Player": "{0}/Body", "_grenadeHitbox": "{0}/Chest"}}}},
                   {{"type": "RagdollManager", "fields": {{"bones": ["{0}/Chest", "{0}/Head"]}}}}],
    "children": [{{"name": "Body", "components": [{{"type": "SoldierHealth", "fields": {{"health": 50, "maxHealth": 50}}}}]}},
                 {{"name": "Head", "transform": {{"position": [0, 1.7, 0]}},
                  "components": [{{"type": "BoxCollider", "fields": {{"size": [0.4, 0.4, 0.4]}}}},
                                 {{"type": "HitBox", "fields": {{"bodyPart": "Head", "damageMultiplier": 3, "boneIndex": 1}}}}]}},
                 {{"name": "Chest", "transform": {{"position": [0, 1.0, 0]}},
                  "components": [{{"type": "BoxCollider", "fields": {{"size": [0.6, 0.8, 0.4]}}}},
                                 {{"type": "HitBox", "fields": {{"bodyPart": "Spine", "damageMultiplier": 1.5}}}}]}}]}})",
                     name, x, teamer);
}

class PlayerBulletTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RegisterGameTypes();
    // All three bullets do 4 x 2 = 8 before any multiplier. The player's bullet has neither origin
    // flag; its `isAWM` entry keeps the field list from ending in a comma, which would break the
    // JSON.
    for (const auto& [name, fields] :
         {std::pair{"Enemy", R"("isFromEnemy": true)"}, std::pair{"Teamer", R"("isFromTeamer": true)"},
          std::pair{"Player", "\"isAWM\": false"}}) {
      content_.Write(fmt::format("resources/Bullets/{}.template.json", name),
                     fmt::format(R"({{"name": "{}Bullet", "components": [{{"type": "PlayerBulletScript", "fields":
                                   {{"damage": 4, "damageSpace": 2, {}}}}}]}})",
                                 name, fields));
    }
    content_.Write("resources/Game/PickUpWeapons/AK47.template.json", R"({"name": "AK47_PickUp"})");
    content_.Write("scenes/Range.scene.json", std::string(R"({"objects": [
      {"name": "GameManager", "components": [{"type": "GameManager"}, {"type": "MatchCombat"}]},
      {"name": "Player", "tag": "Player", "transform": {"position": [0, 0, 20]},
       "components": [{"type": "PlayerEventHub"}, {"type": "PlayerInput"}, {"type": "PlayerDamageHandler"},
                      {"type": "BoxCollider", "fields": {"size": [0.8, 2, 0.8], "center": [0, 1, 0]}}],
       "children": [{"name": "FPSCamera", "components": [{"type": "WeaponHandler"}]}]},
      {"name": "Spawn Pool", "components": [{"type": "SpawnPool"}]},
      {"name": "LookPad", "components": [{"type": "TouchPad"}]},
      {"name": "WalkController", "components": [{"type": "Joystick"}]},
      {"name": "Attack", "components": [{"type": "TouchButton"}]})") +
                                                  Body("Foe", -5, false) + Body("Mate", 5, true) + "]}");
    RuntimeTest::SetUp();
  }

  // The mode is set before the scene loads, so the match starts under it. The reference belongs to
  // the current runtime and must be fetched again after `Start`.
  GameManager& Play(GameType mode) {
    GameConst::GetInstance()->currentGameType = mode;
    rt().LoadScene("Range");
    rt().Step();
    rt().Step();
    return *GameManager::Instance;
  }
  // One bullet of `kind` from `from` toward `to`, run to the end of its frame.
  void Shoot(const char* kind, const engine::Vec3& from, const engine::Vec3& to, int bullets = 1) {
    // Several bullets are all created before the single step, so they land in the same frame; the
    // tests for double kills and shotgun pellets rely on this.
    const auto* bullet = rt().resources().Load<engine::Template>(fmt::format("Bullets/{}", kind));
    for (int i = 0; i < bullets; ++i)
      GameManager::Instance->CreateShootBullet(*bullet, from, engine::LookRotation(to - from));
    rt().Step();
  }
  kits::RagdollManager& Ragdoll(const char* name) { return *rt().Find(name)->GetComponent<kits::RagdollManager>(); }
  std::size_t PoolSpawned() { return rt().Find("Spawn Pool")->GetComponent<kits::SpawnPool>()->spawnedCount(); }
  // Stops at the first frame that reaches the target time, so it can run up to one frame over.
  void RunFor(double seconds) {
    const double until = rt().time().time() + seconds;
    while (rt().time().time() < until) rt().Step();
  }
  float PlayerHealth() { return rt().Find("Player")->GetComponent<kits::PlayerDamageHandler>()->CurrentHealth(); }
  AIPlayer& Ai(const char* name) { return *rt().Find(name)->GetComponent<AIPlayer>(); }
  float BodyHealth(const char* name) {
    return rt().Find(name)->GetComponentInChildren<kits::SoldierHealth>(true)->GetHealth();
  }
};

// These match the centres of the hit boxes built by `Body` and the middle of the player's box.
// Shots start at the same x and height, so they fly straight along z and meet one box.
const engine::Vec3 kFoeHead{-5, 1.7f, 10}, kFoeChest{-5, 1.0f, 10}, kMateHead{5, 1.7f, 10}, kMateChest{5, 1.0f, 10};
const engine::Vec3 kPlayerChest{0, 1, 20};

// With 8 base damage, a hit on the player leaves 92, a chest hit takes 12 and leaves 38 of 50, and
// a headshot by multiplier takes 24 and leaves 26. Headshots by the player and by enemies take a
// flat 100 instead, which kills. The team damage setting matters only in Team matches and only for
// fire from the player's own side.
TEST_F(PlayerBulletTest, WhoHurtsWhom) {
  struct Case {
    const char* what;
    GameType mode;
    bool teamHurt;
    const char* bullet;
    engine::Vec3 from, to;
    float player, foe, mate;  // health afterwards
  };
  const Case cases[] = {
      {"enemy hits the player: damage x damageSpace",
       GameType::Normal,
       false,
       "Enemy",
       {0, 1, 0},
       kPlayerChest,
       92,
       50,
       50},
      {"enemy passes an enemy's box unharmed", GameType::Normal, false, "Enemy", {-5, 1, 0}, kFoeChest, 100, 50, 50},
      {"enemy headshot on a teammate: 100", GameType::Team, false, "Enemy", {5, 1.7f, 0}, kMateHead, 100, 50, 0},
      {"player's chest shot: multiplier x damage x space",
       GameType::Normal,
       false,
       "Player",
       {-5, 1, 0},
       kFoeChest,
       100,
       38,
       50},
      {"teammate's headshot is not the fixed 100",
       GameType::Normal,
       false,
       "Teamer",
       {-5, 1.7f, 0},
       kFoeHead,
       100,
       26,
       50},
      {"teammate never hurts the player", GameType::Team, false, "Teamer", {0, 1, 0}, kPlayerChest, 100, 50, 50},
      {"team damage off spares the teammate", GameType::Team, false, "Player", {5, 1, 0}, kMateChest, 100, 50, 50},
      {"team damage on hurts it", GameType::Team, true, "Player", {5, 1, 0}, kMateChest, 100, 50, 38},
      {"player's headshot: 100 whatever the weapon",
       GameType::Normal,
       false,
       "Player",
       {-5, 1.7f, 0},
       kFoeHead,
       100,
       0,
       50},
      {"enemy's chest shot on a teammate", GameType::Team, false, "Enemy", {5, 1, 0}, kMateChest, 100, 50, 38},
      {"team damage spares teammates' own fire too",
       GameType::Team,
       false,
       "Teamer",
       {5, 1, 0},
       kMateChest,
       100,
       50,
       50},
      {"outside Team matches a teammate is hit like anyone",
       GameType::Normal,
       false,
       "Player",
       {5, 1, 0},
       kMateChest,
       100,
       50,
       38},
  };
  for (const Case& c : cases) {
    // A fresh runtime restores everyone's health; the setting is then stored before the scene
    // loads.
    Start();
    ArchiveData::GetInstance()->SetTeamHurtIsOn(c.teamHurt);
    Play(c.mode);
    Shoot(c.bullet, c.from, c.to);
    EXPECT_EQ(PlayerHealth(), c.player) << c.what;
    EXPECT_EQ(BodyHealth("Foe"), c.foe) << c.what;
    EXPECT_EQ(BodyHealth("Mate"), c.mate) << c.what;
  }
}

TEST_F(PlayerBulletTest, AKillCountsOnceAndReachesTheDriver) {
  GameManager& gm = Play(GameType::Normal);
  const int enemiesLeft = gm.LivePeopleCount();
  // Gives the full health the share is measured against: the chest shot takes 12, leaving 38 of
  // 50, or 76%.
  Ai("Foe").SetAIPlayerHp(50);
  Shoot("Player", {-5, 1, 0}, kFoeChest);
  EXPECT_EQ(Ai("Foe").GetHealthPrecent(), 76);
  Shoot("Player", {-5, 1.7f, 0}, kFoeHead);
  EXPECT_TRUE(Ai("Foe").IsAIDead());
  EXPECT_TRUE(Ai("Foe").isHeadShot);
  // The third shot is aimed at a foe already dead, and the counts below must not move.
  Shoot("Player", {-5, 1.7f, 0}, kFoeHead);
  EXPECT_EQ(gm.KillEnemyNum(), 1);
  EXPECT_EQ(gm.HeadShotEnemyNum(), 1);
  EXPECT_EQ(gm.LivePeopleCount(), enemiesLeft - 1);
  EXPECT_EQ(Ai("Foe").GetHealthPrecent(), 0) << "never negative after overkill";
}

// Both bullets alone are lethal and land in the same frame, so the second meets a body whose death
// has just been handled. One kill, one headshot and one ragdoll show that death is processed once.
TEST_F(PlayerBulletTest, TwoKillingBulletsInOneFrameCountOnce) {
  GameManager& gm = Play(GameType::Normal);
  Shoot("Player", {-5, 1.7f, 0}, kFoeHead, 2);
  EXPECT_TRUE(Ai("Foe").IsAIDead());
  EXPECT_EQ(gm.KillEnemyNum(), 1);
  EXPECT_EQ(gm.HeadShotEnemyNum(), 1);
  EXPECT_EQ(Ragdoll("Foe").ragdollCount(), 1);
}

TEST_F(PlayerBulletTest, ATeammatesDeathCountsNothingAndDropsNothing) {
  GameManager& gm = Play(GameType::Team);
  Shoot("Enemy", {5, 1.7f, 0}, kMateHead);
  ASSERT_TRUE(Ai("Mate").IsAIDead());
  // Longer than the 5 s after which a dead enemy drops its weapon, so an empty pool here means no
  // drop and not a late one.
  RunFor(6);
  EXPECT_EQ(gm.KillEnemyNum(), 0);
  EXPECT_EQ(gm.HeadShotEnemyNum(), 0);
  EXPECT_EQ(PoolSpawned(), 0u);
}

TEST_F(PlayerBulletTest, AnExplosionKillsAtOneHundredOrLessAndIsNeverAHeadshot) {
  const struct {
    float health;
    // The blast takes 100 and death comes when less than 1 is left: 100.5 leaves 0.5 and dies,
    // while 101 leaves 1 and survives. Fractions below one point therefore do not keep a soldier
    // alive.
    bool dies;
  } cases[] = {{100, true}, {50, true}, {100.5f, true}, {101, false}};
  for (const auto& c : cases) {
    Start();
    GameManager& gm = Play(GameType::Normal);
    AIPlayer& foe = Ai("Foe");
    foe.SetAIPlayerHp(c.health);
    foe.ApplyDamageGrenade({1, 0, 0});
    EXPECT_EQ(foe.IsAIDead(), c.dies) << c.health;
    EXPECT_EQ(gm.KillEnemyNum(), c.dies ? 1 : 0) << c.health;
    EXPECT_EQ(gm.HeadShotEnemyNum(), 0) << c.health;
    // The body's reaction is delayed, so the kill is checked at once and the ragdoll only after
    // this wait. A survivor flinches once, and a dead one falls without a flinch.
    RunFor(0.1);
    EXPECT_EQ(Ragdoll("Foe").isRagdolled(), c.dies) << c.health;
    EXPECT_EQ(Ragdoll("Foe").hitReactionCount(), c.dies ? 0 : 1) << c.health;
  }
}

// Hits from one shotgun blast are gathered for about 0.05 s, and the body then reacts once for the
// whole blast. Each pellet does 4 x 1.5 = 6 to the chest, so the first blast leaves 2 health, less
// than a single pellet takes, and the second is sure to kill.
TEST_F(PlayerBulletTest, EightPelletsOfOneBlastFallOnceAfterTheBatchWindow) {
  content_.Write(
      "resources/Bullets/Pellet.template.json",
      R"({"name": "Pellet", "components": [{"type": "PlayerBulletScript", "fields": {"damage": 4, "isShotGun": true}}]})");
  // The runtime is started again after the pellet template is written, so it reads the content
  // with that template in place.
  Start();
  Play(GameType::Normal);
  const double fired = rt().time().time();
  Shoot("Pellet", {-5, 1, 0}, kFoeChest, 8);  // 8 × 6 = 48 of 50: the last pellet of a second blast kills
  EXPECT_EQ(Ragdoll("Foe").hitReactionCount(), 0) << "nothing before the window closes";
  RunFor(0.1);
  EXPECT_EQ(Ragdoll("Foe").hitReactionCount(), 1);
  Shoot("Pellet", {-5, 1, 0}, kFoeChest, 8);
  ASSERT_TRUE(Ai("Foe").IsAIDead());
  RunFor(0.1);
  const kits::RagdollManager& ragdoll = Ragdoll("Foe");
  EXPECT_EQ(ragdoll.ragdollCount(), 1);
  // The count stays at the one flinch of the first blast, so the fatal blast adds only a ragdoll.
  EXPECT_EQ(ragdoll.hitReactionCount(), 1) << "the fall wins over the flinch of the same blast";
  // Rebuilds when the second blast was fired: one frame of the first shot plus the 0.1 s wait. The
  // fall must come no earlier than 0.05 s after that and at most two frames late; the 1e-6 absorbs
  // rounding in the clock.
  const double second = fired + 0.1 + 1.0 / 60;
  EXPECT_GE(ragdoll.lastRagdoll().time - second, 0.05 - 1e-6);
  EXPECT_LE(ragdoll.lastRagdoll().time - second, 0.05 + 2.0 / 60);
}

// No full health has been set yet, so a plain division could give a NaN, which would fail this
// check because it is not equal to 0.
TEST_F(PlayerBulletTest, HealthShareIsZeroBeforeAnyHealthIsGiven) {
  Play(GameType::Normal);
  const float share = Ai("Foe").GetHealthPrecent();
  EXPECT_EQ(share, 0);
}

// The drop comes 5 s after death, so the pool is still empty at 4.9 s and holds one object 0.1 s
// later. The win is declared after the kill but before the drop is due, which means the match
// result must be looked at when the delay ends and not when the foe dies.
TEST_F(PlayerBulletTest, ADeadEnemyDropsItsWeaponAfterItsDelayUnlessTheMatchIsWon) {
  for (const bool won : {false, true}) {
    Start();
    GameManager& gm = Play(GameType::Normal);
    Shoot("Player", {-5, 1.7f, 0}, kFoeHead);
    ASSERT_TRUE(Ai("Foe").IsAIDead());
    if (won) {
      gm.isGameEnd = true;
      gm.SetCurrentGameResult(GameResult::Win);
    }
    RunFor(4.9);
    EXPECT_EQ(PoolSpawned(), 0u) << won;
    RunFor(0.1);
    EXPECT_EQ(PoolSpawned(), won ? 0u : 1u) << won;
  }
}

}  // namespace
}  // namespace korvadine::test
