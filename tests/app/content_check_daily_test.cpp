// The content check's rule for the daily-reward windows, each fault made in a copy of the shipped
// content.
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

using ::testing::HasSubstr;
using ::testing::IsEmpty;

using ContentCheckDailyTest = ContentCheckFixture<app::CheckDailyRewards>;

// The edits are picked so that the number and order of errors are known in advance. Moving the day
// 7 item to day 6 leaves day 6 with two items and day 7 with none, hence two messages. Moving it
// to day 8 gives one for the day outside 1..7 and again one for the empty day 7.
TEST_F(ContentCheckDailyTest, EachFaultIsNamed) {
  constexpr const char* kSignIn = "resources/UIInterface/SignInPlane.template.json";
  constexpr const char* kLuckDraw = "resources/UIInterface/LuckDrawPlane.template.json";
  struct Case {
    const char* file;
    const char* from;
    const char* to;
    // One substring for each expected error, in the order the check reports them.
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {kSignIn, R"("rewardDay": 7)", R"("rewardDay": 6)", {"sign-in day 6 has 2 items", "sign-in day 7 has no item"}},
      {kSignIn,
       R"("rewardDay": 7)",
       R"("rewardDay": 8)",
       {"sign-in item for day 8, outside 1..7", "day 7 has no item"}},
      {kSignIn, R"("rewardNum": 500)", R"("rewardNum": 0)", {"sign-in day 1 gives 0"}},
      {kLuckDraw, R"("itemIndex": 7)", R"("itemIndex": 9)", {"slot indices must be 0..7, each once (7 has 0)"}},
      {kLuckDraw, R"("drawWeight": 10)", R"("drawWeight": -1)", {"lucky-draw slot 0 has weight -1"}},
      {kLuckDraw, R"("rewardNum": 500)", R"("rewardNum": 0)", {"lucky-draw slot 0 gives 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    const auto errors = CheckWith(c.file, c.from, c.to);
    // The sizes must match before the loop below may index both lists by i. A mismatch ends the
    // whole test, so later cases do not run.
    ASSERT_EQ(errors.size(), c.messages.size()) << ::testing::PrintToString(errors);
    for (std::size_t i = 0; i < errors.size(); ++i) EXPECT_THAT(errors[i], HasSubstr(c.messages[i]));
  }
}

// The baseline for the cases above: without an edit there is no error, so an error there comes
// from its edit.
TEST_F(ContentCheckDailyTest, TheShippedWindowsPass) { EXPECT_THAT(CheckWith("", "", ""), IsEmpty()); }

}  // namespace
}  // namespace korvadine::test
