// The content check's opponent-skill rule, each fault made in a copy of the shipped content.
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/cli.h"
#include "app/content_check.h"
#include "engine/resources.h"
#include "tests/app/shipped_content_copy.h"

namespace korvadine::test {
namespace {

using ::testing::Each;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

using ContentCheckSkillTest = ContentCheckFixture<app::CheckOpponentSkill>;

// Covers the OpponentSkill fields and the values of the bodies they go with: SoldierBrain,
// AITarget and ZombieBody. Many edits sit right at a limit: a value that must be above 0 is set to
// 0, and a level curve that must start within 1..40 starts at 0.
TEST_F(ContentCheckSkillTest, EachFaultIsNamed) {
  constexpr const char* kSniper = "resources/Game/Enemy/Soldier_Sniper.template.json";
  constexpr const char* kMachineGunner = "resources/Game/Teamer/Teamer_MachineGun.template.json";
  // Opens the sniper's skill fields, to add one before the authored ones.
  constexpr const char* kSniperSkill = "\"type\": \"OpponentSkill\",\n      \"fields\": {\n";
  const struct {
    const char* file;
    // Strings and not pointers, because the first case joins its replacement text at run time. A
    // const char* into that temporary would dangle by the time the loop reads it.
    std::string from;
    std::string to;
    // The index in a levelCurve message is the position of the bad point, from 0. Turning "[1,
    // 0]," into "[1, 0], [1, 0.2]," repeats level 1 in the second point, so levelCurve[1] is
    // named, while "[0, 0]," puts the first point below 1 and names levelCurve[0].
    const char* message;
  } cases[] = {
      {kSniper, kSniperSkill, std::string(kSniperSkill) + "        \"speedAtTop\": 0,\n",
       "Soldier_Sniper.template.json: OpponentSkill speedAtTop must be above 0"},
      {kSniper, "[1, 0],", "[1, 0], [1, 0.2],", "OpponentSkill levelCurve[1]: levels must rise within 1..40"},
      {kSniper, "[1, 0],", "[0, 0],", "OpponentSkill levelCurve[0]: levels must rise within 1..40"},
      {kSniper, "[1, 0],", "[1, 1.5],", "OpponentSkill levelCurve[0]: share outside 0..1"},
      {"resources/Game/Teamer/Teamer_Rifle.template.json", R"("levelCurve": [
          [1, 0],
          [10, 0.5],
          [30, 1]
        ])",
       R"("levelCurve": [])", "OpponentSkill levelCurve needs at least one point"},
      {kMachineGunner, R"("type": "OpponentSkill",
      "fields": {
        "reactionAtTop": 3,
        "aimErrorAtTop": 3,
        "damageAtTop": 0.27,
        "speedAtTop": 0.54,
        "levelCurve": [
          [1, 0],
          [10, 0.5],
          [30, 1]
        ]
      })",
       R"("type": "AudioSource")", "Teamer_MachineGun.template.json: 0 OpponentSkill components on the root"},
      {kSniper, R"("reactionTime": 1.0)", R"("reactionTime": -1)", "SoldierBrain reactionTime below 0"},
      {kSniper, R"("aimErrorMax": 4)", R"("aimErrorMax": 0.5)", "SoldierBrain aimErrorMin above aimErrorMax"},
      {kSniper, R"("sightRange": 40)", R"("sightRange": 0)", "AITarget sightRange must be above 0"},
      {"resources/Game/Teamer/Teamer_Rifle.template.json", R"("aimErrorAtTop": 3)", R"("aimErrorAtTop": -1)",
       "Teamer_Rifle.template.json: OpponentSkill aimErrorAtTop must be above 0"},
      {"resources/Game/Zombie_Varnok/Varnok_Brute.template.json", R"("attackDamage": 20)", R"("attackDamage": 0)",
       "Varnok_Brute.template.json: ZombieBody attackDamage must be above 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const auto errors = CheckWith(c.file, c.from, c.to);
    // An empty list would satisfy the Each below, so a fault that is missed has to fail here.
    EXPECT_THAT(errors, Not(IsEmpty()));
    // One edit may lead to several errors, as long as each of them carries the message.
    EXPECT_THAT(errors, Each(HasSubstr(c.message)));
  }
}

// The unedited bodies must give no error, or the matches above would prove nothing about the
// edits.
TEST_F(ContentCheckSkillTest, TheShippedBodiesPass) { EXPECT_THAT(CheckWith("", "", ""), IsEmpty()); }

}  // namespace
}  // namespace korvadine::test
