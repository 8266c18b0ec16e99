/*
 * Checks by a table that a setting's text is read as a number only when the whole text is one,
 * finite and within the given range, and that each refusal carries the right message.
 */
#include "services/setting_text.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace services {
namespace {

TEST(ParseSettingNumberTest, AcceptsOnlyAWholeFiniteNumberInRange) {
  struct Case {
    const char* text;
    double min, max;
    double value;                        // when accepted
    std::optional<std::string> problem;  // when refused
  };
  // "inf" and "nan" get the message for text that is no number, not the one naming the range.
  const Case cases[] = {
      {"0.25", 0, 1, 0.25, std::nullopt},
      {"1", 0, 1, 1, std::nullopt},  // both ends belong to the range
      {"0", 0, 1, 0, std::nullopt},
      {"-3.5", -4, 0, -3.5, std::nullopt},
      {"1e2", 0, 3600, 100, std::nullopt},
      {"", 0, 1, 0, "expected a number"},
      {"abc", 0, 1, 0, "expected a number"},
      {"0.5s", 0, 1, 0, "expected a number"},  // trailing text is not ignored
      {" 0.5", 0, 1, 0, "expected a number"},
      {"inf", 0, 1e308, 0, "expected a number"},
      {"nan", 0, 1, 0, "expected a number"},
      {"1.5", 0, 1, 0, "expected a number from 0 to 1"},
      {"-0.1", 0, 3600, 0, "expected a number from 0 to 3600"},
  };
  for (const Case& c : cases) {
    const SettingNumber got = ParseSettingNumber(c.text, c.min, c.max);
    EXPECT_EQ(got.problem, c.problem) << '"' << c.text << '"';
    // A refused text has no meaningful value, so the 0 in those rows is a filler and is not
    // compared.
    if (!c.problem) {
      EXPECT_EQ(got.value, c.value) << '"' << c.text << '"';
    }
  }
}

}  // namespace
}  // namespace services
