// The content check's rule for the placed components, each fault made in a copy of the shipped content.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/content_check.h"
#include "engine/resources.h"
#include "tests/app/shipped_content_copy.h"

namespace korvadine::test {
namespace {

using ::testing::Each;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

using ContentCheckPlacedTest = ContentCheckFixture<app::CheckPlacedComponents>;

// Covers the soldiers' PlayerTrigger, the zombies' EnemyBloodSlider and the scenes'
// EnvironmentSoundEffect. Components are mostly taken away by swapping in the type DestroyObj,
// which keeps the JSON well formed while the component looked for is gone.
TEST_F(ContentCheckPlacedTest, EachFaultIsNamed) {
  constexpr const char* kRifle = "resources/Game/Enemy/Soldier_Rifle.template.json";
  // Has to match the shipped template character for character, line breaks and indentation
  // included. It spans the type and its fields, so that putting DestroyObj in its place leaves no
  // Image fields behind.
  constexpr const char* kFillImage =
      "\"type\": \"Image\",\n                  \"fields\": {\n                    \"color\": \"#E02828FF\",\n"
      "                    \"raycastTarget\": false,\n                    \"type\": \"Filled\",\n"
      "                    \"fillAmount\": 1\n                  }";
  const struct {
    const char* file;
    // Text of the shipped file. A change to that file's wording or indentation means changing it
    // here too.
    const char* from;
    const char* to;
    // Must occur in every error of the case. The file name in it ties the error to the edited
    // file, and the words after it tell close faults apart: a scene whose sound effect has no
    // clips reads differently from a scene without the component.
    const char* message;
  } cases[] = {
      {kRifle, R"("type": "PlayerTrigger")", R"("type": "DestroyObj")",
       "Soldier_Rifle.template.json: no PlayerTrigger"},
      {kRifle, "\"name\": \"PlayerTrigger\",\n      \"layer\": 2", "\"name\": \"PlayerTrigger\",\n      \"layer\": 12",
       "Soldier_Rifle.template.json: PlayerTrigger 'PlayerTrigger' is on layer 12, which"},
      {kRifle, R"("isTrigger": true)", R"("isTrigger": false)",
       "Soldier_Rifle.template.json: PlayerTrigger 'PlayerTrigger' has no trigger collider"},
      {"resources/Game/Zombie/Zombie_1.template.json", R"("type": "EnemyBloodSlider")", R"("type": "DestroyObj")",
       "Zombie_1.template.json: 0 EnemyBloodSlider components"},
      {"resources/Game/Zombie/Zombie_3.template.json", kFillImage, R"("type": "DestroyObj")",
       "Zombie_3.template.json: EnemyBloodSlider 'BloodBar/Slider': its first child has no Image"},
      {"resources/Game/Zombie_Varnok/Varnok_Brute.template.json", R"("_targetAIPlayer": "")", "",
       "Varnok_Brute.template.json: EnemyBloodSlider 'BloodBar/Slider' does not name the body's AIPlayer"},
      {"scenes/Outpost.scene.json", R"(["Game/Sounds/Ambient_Wind", "Game/Sounds/Ambient_Distant_Gunfire"])", "[]",
       "Outpost.scene.json: scene 'Outpost': its EnvironmentSoundEffect has no clips"},
      {"scenes/Challenge.scene.json",
       R"({"type": "EnvironmentSoundEffect", "fields": {"_effectSoundClipList": ["Game/Sounds/Ambient_Zombie_Moan", )"
       R"("Game/Sounds/Ambient_Wind"], "_audioSources": "EnvironmentSound"}})",
       R"({"type": "DestroyObj"})", "Challenge.scene.json: scene 'Challenge' has no EnvironmentSoundEffect"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const auto errors = CheckWith(c.file, c.from, c.to);
    // Needed beside the next check, because Each also accepts an empty list and would pass if the
    // fault went unnoticed.
    EXPECT_THAT(errors, Not(IsEmpty()));
    // Leaves the number of errors open, but an error about anything else fails the case.
    EXPECT_THAT(errors, Each(HasSubstr(c.message)));
  }
}

// Shows that the rule is silent on unedited content. Without this, an error that is there from the
// start could be taken for the effect of an edit.
TEST_F(ContentCheckPlacedTest, TheShippedContentPasses) { EXPECT_THAT(CheckWith("", "", ""), IsEmpty()); }

}  // namespace
}  // namespace korvadine::test
