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

class ContentCheckSkillTest : public ShippedContentCopyTest {
 protected:
  std::vector<std::string> CheckWith(const std::string& file, const std::string& from, const std::string& to) {
    RestartOnEditedCopy(file, from, to);
    return app::CheckOpponentSkill(rt().resources());
  }
};

TEST_F(ContentCheckSkillTest, EachFaultIsNamed) {
  constexpr const char* kSniper = "resources/Game/Enemy/Soldier_Sniper.template.json";
  const struct {
    const char* file;
    const char* from;
    const char* to;
    const char* message;
  } cases[] = {
      {kSniper, R"("damageAtTop": 1.7)", R"("damageAtTop": 0)",
       "Soldier_Sniper.template.json: OpponentSkill damageAtTop must be above 0"},
      {kSniper, R"("curvePower": 1.3)", R"("curvePower": 1.3, "topLevel": 1)", "OpponentSkill topLevel below 2"},
      {"resources/Game/Teamer/Teamer_MachineGun.template.json",
       "\"type\": \"OpponentSkill\",\n      \"fields\": {\n        \"damageAtTop\": 0.6,\n        \"aimErrorAtTop\": "
       "1.5\n      }",
       R"("type": "AudioSource")", "Teamer_MachineGun.template.json: 0 OpponentSkill components on the root"},
      {kSniper, R"("reactionTime": 1.0)", R"("reactionTime": -1)", "SoldierBrain reactionTime below 0"},
      {kSniper, R"("aimErrorMax": 4)", R"("aimErrorMax": 0.5)", "SoldierBrain aimErrorMin above aimErrorMax"},
      {kSniper, R"("sightRange": 40)", R"("sightRange": 0)", "AITarget sightRange must be above 0"},
      {"resources/Game/Teamer/Teamer_Rifle.template.json", R"("aimErrorAtTop": 1.5)", R"("aimErrorAtTop": -1)",
       "Teamer_Rifle.template.json: OpponentSkill aimErrorAtTop must be above 0"},
      {"resources/Game/Zombie_Varnok/Varnok_Brute.template.json", R"("attackDamage": 20)", R"("attackDamage": 0)",
       "Varnok_Brute.template.json: ZombieBody attackDamage must be above 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const auto errors = CheckWith(c.file, c.from, c.to);
    EXPECT_THAT(errors, Not(IsEmpty()));
    EXPECT_THAT(errors, Each(HasSubstr(c.message)));
  }
}

TEST_F(ContentCheckSkillTest, TheShippedBodiesPass) { EXPECT_THAT(CheckWith("", "", ""), IsEmpty()); }

}  // namespace
}  // namespace korvadine::test
