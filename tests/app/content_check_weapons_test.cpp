// The content check's weapon rule, each fault made in a copy of the shipped content.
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

using ContentCheckWeaponsTest = ContentCheckFixture<app::CheckWeapons>;

// Covers the weapon records and the places that refer to them: the default weapon, a soldier's
// weapon, the pick-ups and the player's rig. A reference is broken by naming a weapon that has no
// record, such as 'Colt' or 'Laser'.
TEST_F(ContentCheckWeaponsTest, EachFaultIsNamed) {
  struct Case {
    const char* file;
    const char* from;
    const char* to;
    // For the AK47 pick-up there is no text to swap; the case expects the template to be reported
    // as absent.
    const char* message;
  };
  const Case cases[] = {
      {"resources/Data/Grenade.record.json", R"("isGrenade": true)", R"("isGrenade": false)",
       "0 grenade records, the game expects exactly one"},
      {"resources/LoadingOnce/LoadingOnce.template.json", R"("localFirstWeapon": "Glock")",
       R"("localFirstWeapon": "Colt")", "the default weapon 'Colt' is not in Data/"},
      {"resources/Game/Enemy/Soldier_Rifle.template.json", R"("usedWeaponName": "AK47")",
       R"("usedWeaponName": "Laser")", "Soldier_Rifle.template.json: usedWeaponName 'Laser' is not in Data/"},
      {"resources/Game/PickUpWeapons/AK47.template.json", "", "", "no pick-up \"Game/PickUpWeapons/AK47\""},
      {"resources/Game/Grenade/ThrownGrenade.template.json", R"("isKinematic": false)", R"("isKinematic": true)",
       "ThrownGrenade.template.json: a thrown grenade needs a Rigidbody that is not kinematic"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const auto errors = CheckWith(c.file, c.from, c.to);
    // Each accepts an empty list, so this line is what catches a fault that brings no error.
    EXPECT_THAT(errors, Not(IsEmpty()));
    EXPECT_THAT(errors, Each(HasSubstr(c.message)));
  }
  // A weapon missing from the shared rig is missing on every match scene.
  const auto rig = CheckWith("resources/Match/Player.template.json", R"("itemType": "Data/Items/AWP")",
                             R"("itemType": "Data/Items/Knife")");
  // AWP is the weapon named, as its item type was the one overwritten with Knife.
  EXPECT_THAT(rig, Each(HasSubstr("the player carries no weapon for 'AWP'")));
  // One edit has to give at least 7 errors, because the rig is shared. This also rules out the
  // empty list that Each would let through.
  EXPECT_GE(rig.size(), 7u);
}

// Without an edit the rule must stay silent, which ties the errors above to their edits.
TEST_F(ContentCheckWeaponsTest, TheShippedWeaponsPass) { EXPECT_THAT(CheckWith("", "", ""), IsEmpty()); }

}  // namespace
}  // namespace korvadine::test
