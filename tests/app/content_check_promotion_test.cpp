// The content check's promotion rule, each fault made in a copy of the shipped content.
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/cli.h"
#include "app/content_check.h"
#include "tests/app/shipped_content_copy.h"

namespace korvadine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

using ContentCheckPromotionTest = ContentCheckFixture<app::CheckPromotionLists>;

// The edits reach both promotion lists under resources and the backend's seed. An image can fail
// in several ways, each with its own message: it is not found, its name holds a folder separator
// as in "../TowerKeep.png", or the seed maps it to a file that is missing.
TEST_F(ContentCheckPromotionTest, TheShippedListsPassAndEachFaultIsNamed) {
  // Comes first so that a failure here shows the shipped lists themselves are at fault, not an
  // edit below.
  EXPECT_THAT(CheckWith("", "", ""), IsEmpty());
  struct Case {
    const char* file;
    const char* from;
    const char* to;
    const char* message;
  };
  const Case cases[] = {
      {"resources/CommmonPromotionLocalJson.txt", "\"AdContent\"", "\"Ads\"", "not a promotion list"},
      {"resources/CommmonPromotionLocalJson.txt", "SkyRacer.png", "Nowhere.png", "\"Nowhere.png\" of \"Sky Racer\""},
      {"resources/HighlyPromotionLocalJson.txt", "\"DisplayWeight\": 1", "\"DisplayWeight\": \"one\"",
       "\"DisplayWeight\" must be a whole number"},
      {"backend/seed.json", "\"ZombieFarm.png\": \"icons/ZombieFarm.png\",", "",
       "\"ZombieFarm.png\" of \"Zombie Farm\" is neither"},
      {"backend/seed.json", "\"GameTextureName\": \"TowerKeep.png\"", "\"GameTextureName\": \"../TowerKeep.png\"",
       "holds a folder separator"},
      {"backend/seed.json", "\"icons/TowerKeep.png\"", "\"icons/Gone.png\"", "Gone.png, which is missing"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> errors = CheckWith(c.file, c.from, c.to);
    // Asks for exactly one error, so an edit must break one thing only and the check must not
    // report it twice. The file and the replaced text are printed to identify the case, as there
    // is no trace.
    EXPECT_THAT(errors, ElementsAre(HasSubstr(c.message))) << c.file << ": " << c.from;
  }
}

}  // namespace
}  // namespace korvadine::test
