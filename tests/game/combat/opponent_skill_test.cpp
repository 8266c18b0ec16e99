/*
 * Checks how an opponent's level changes its abilities, on shipped bodies, on a bare curve and
 * through real shots. Wake starts a match at a level, wakes one body and copies its values and
 * factors into a plain Skill, so that values from three matches can be compared side by side. The
 * curve test needs no runtime, and the last test measures the player's loss of health per shot.
 */
#include "game/combat/opponent_skill.h"

#include <gtest/gtest.h>

#include "engine/navigation/nav_mesh_agent.h"
#include "engine/runtime.h"
#include "engine/template.h"
#include "game/match/game_manager.h"
#include "kits/creature_ai/zombie_body.h"
#include "kits/tactical_ai/ai_gun.h"
#include "kits/tactical_ai/ai_target.h"
#include "kits/tactical_ai/soldier_brain.h"
#include "kits/tactical_ai/tactical_ai_hooks.h"
#include "tests/game/shipped_content_test.h"

namespace korvadine::test {
namespace {

// Values read from a body, then its factors for the top level. Parts a body lacks stay 0, which
// passes the comparisons, as 0 times a factor is 0.
struct Skill {
  float reaction = 0, aimMax = 0, aimMin = 0, burstMax = 0, sight = 0, speed = 0, blow = 0, damage = 0;
  float reactionAtTop = 0, aimAtTop = 0, burstAtTop = 0, sightAtTop = 0, speedAtTop = 0, damageAtTop = 0;
};

class OpponentSkillTest : public ShippedContentTest {
 protected:
  // A shipped body as it wakes in a Normal match at `level`.
  Skill Wake(const char* tmpl, int level) {
    PlayMatchScene("Outpost", GameType::Normal, "ChooseMapBtn_Normal1", level);
    engine::GameObject* body = rt().Instantiate(*rt().resources().Load<engine::Template>(tmpl));
    body->SetActive(true);
    Skill s;
    auto* skill = body->GetComponent<OpponentSkill>();
    EXPECT_NE(skill, nullptr) << tmpl;
    // EXPECT does not stop the test, so a missing component returns zeros here instead of being
    // dereferenced.
    if (!skill) return s;
    EXPECT_EQ(skill->level(), level);
    s.reactionAtTop = skill->reactionAtTop;
    s.aimAtTop = skill->aimErrorAtTop;
    s.burstAtTop = skill->burstAtTop;
    s.sightAtTop = skill->sightAtTop;
    s.speedAtTop = skill->speedAtTop;
    s.damageAtTop = skill->damageAtTop;
    s.damage = skill->DamageScale();
    if (auto* brain = body->GetComponent<kits::SoldierBrain>()) {
      s.reaction = brain->reactionTime;
      s.aimMax = brain->aimErrorMax;
      s.aimMin = brain->aimErrorMin;
      s.burstMax = brain->burstMax;
    }
    if (auto* sight = body->GetComponent<kits::AITarget>()) s.sight = sight->sightRange;
    if (auto* agent = body->GetComponent<engine::NavMeshAgent>()) s.speed = agent->speed;
    if (auto* zombie = body->GetComponent<kits::ZombieBody>()) s.blow = zombie->attackDamage;
    return s;
  }
};

// Level 1 plays the body's authored values; the top level multiplies each by its factor, once;
// a level between lies between the two.
TEST_F(OpponentSkillTest, ShippedOpponentsGrowFromTheirAuthoredValuesToTheTopLevel) {
  for (const char* tmpl : {"Game/Enemy/Soldier_Rifle", "Game/Enemy/Soldier_Sniper", "Game/Zombie_Varnok/Varnok_Brute",
                           "Game/Teamer/Teamer_Rifle"}) {
    SCOPED_TRACE(tmpl);
    const Skill first = Wake(tmpl, 1), mid = Wake(tmpl, 20), top = Wake(tmpl, 40);
    EXPECT_FLOAT_EQ(first.damage, 1);
    EXPECT_FLOAT_EQ(top.damage, top.damageAtTop);
    const struct {
      const char* what;
      float first, mid, top, factor;
    } values[] = {{"reaction", first.reaction, mid.reaction, top.reaction, top.reactionAtTop},
                  {"aim error max", first.aimMax, mid.aimMax, top.aimMax, top.aimAtTop},
                  {"aim error min", first.aimMin, mid.aimMin, top.aimMin, top.aimAtTop},
                  {"burst", first.burstMax, mid.burstMax, top.burstMax, top.burstAtTop},
                  {"sight", first.sight, mid.sight, top.sight, top.sightAtTop},
                  {"speed", first.speed, mid.speed, top.speed, top.speedAtTop},
                  {"zombie blow", first.blow, mid.blow, top.blow, top.damageAtTop},
                  {"shot damage", first.damage, mid.damage, top.damage, top.damageAtTop}};
    for (const auto& v : values) {
      // Level 1 gives the authored value. A factor applied twice would give its square and fail
      // here, unless it is 1.
      EXPECT_NEAR(v.top, v.first * v.factor, 1e-4f) << v.what;
      // A factor below 1 makes a value shrink with level and one above 1 makes it grow, so the
      // bounds are ordered by value rather than by level.
      EXPECT_GE(v.mid, std::min(v.first, v.top) - 1e-4f) << v.what;
      EXPECT_LE(v.mid, std::max(v.first, v.top) + 1e-4f) << v.what;
    }
  }
}

// The curve's points are joined by straight lines and held flat outside them; a point may fall
// below the one before (a level that eases off).
TEST(OpponentSkillCurveTest, SharesLieOnTheLinesBetweenThePoints) {
  OpponentSkill skill;
  // Level 7 is two fifths of the way from 5 to 10, so its share is 0.2 + 0.4 * 0.3 = 0.32; level
  // 35 is halfway down from 1 to 0.6, so 0.8.
  skill.levelCurve = {{5, 0.2f}, {10, 0.5f}, {30, 1}, {40, 0.6f}};
  skill.damageAtTop = 3;
  const struct {
    int level;
    float share;
  } cases[] = {{1, 0.2f}, {5, 0.2f}, {7, 0.32f}, {10, 0.5f}, {20, 0.75f}, {30, 1}, {35, 0.8f}, {40, 0.6f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    EXPECT_NEAR(skill.ShareAt(c.level), c.share, 1e-5f);
    // A share moves the scale from 1 towards the factor: with 3 at the top, level 7 gives 1 + 2 *
    // 0.32 = 1.64.
    EXPECT_NEAR(skill.Scale(skill.damageAtTop, c.level), 1 + 2 * c.share, 1e-5f);
  }
  skill.levelCurve.clear();
  EXPECT_EQ(skill.ShareAt(40), 0.0f) << "no curve plays the level-1 values";
}

// A soldier's shot costs the player its bullet's damage times the soldier's factor, every shot
// alike, though one pooled bullet carries them all.
TEST_F(OpponentSkillTest, ASoldiersShotsHurtByItsDamageFactor) {
  PlayMatchScene("Outpost", GameType::Normal, "ChooseMapBtn_Normal1", 40);
  engine::GameObject* soldier = rt().Instantiate(*rt().resources().Load<engine::Template>("Game/Enemy/Soldier_Rifle"));
  soldier->SetActive(true);
  auto* gun = soldier->GetComponent<kits::AIGun>();
  auto* skill = soldier->GetComponent<OpponentSkill>();
  GameManager* driver = GameManager::Instance.get();
  engine::GameObject* player = rt().Find("Player");
  ASSERT_TRUE(gun && gun->bullet && skill && driver && player);
  // With a factor of 1 the loss would equal the bare bullet damage and prove nothing.
  ASSERT_GT(skill->DamageScale(), 1.0f) << "the shipped rifleman hits harder at the top level";
  const engine::ComponentNode* script = gun->bullet->root.FindComponent("PlayerBulletScript");
  // A missing script or field yields 0, which the next check turns into a failure.
  const float damage = script ? script->fields.value("damage", 0.0f) : 0.0f;
  ASSERT_GT(damage, 0.0f);
  const engine::Vec3 target = player->transform().position();
  const engine::Vec3 from = target + engine::Vec3{0, 0, 2};
  for (int shot = 0; shot < 2; ++shot) {
    SCOPED_TRACE(shot);
    const int before = driver->GetPlayerHealth();
    // Fires through the hook from 2 away with a rotation straight at the player, so the shot does
    // not wait for the soldier to aim.
    kits::TacticalAiHooksOf(rt()).Fire(*gun, gun->bullet, from, engine::LookRotation(target - from));
    rt().Step();
    rt().Step();
    // Health is read as an int, hence the tolerance of 1. If the factor stuck to the reused
    // bullet, the second shot would cost the factor squared.
    EXPECT_NEAR(before - driver->GetPlayerHealth(), damage * skill->DamageScale(), 1.0f);
  }
}

}  // namespace
}  // namespace korvadine::test
