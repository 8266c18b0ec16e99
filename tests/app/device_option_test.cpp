/*
 * Checks how ApplyDeviceOption turns a comma-separated list of key=value pairs into DeviceFacts,
 * and that a list with a bad pair throws and leaves the facts alone.
 */
#include "app/device_option.h"

#include <stdexcept>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace korvadine::app {
namespace {

using ::testing::HasSubstr;

TEST(DeviceOptionTest, PinsEachFactByKeyAndALaterPairWins) {
  engine::DeviceFacts facts;
  // Values may hold spaces and slashes. The key lang appears twice and Korean, the later one, must
  // win; 2340x1080 is split into width and height.
  ApplyDeviceOption(
      "id=phone-7,lang=Japanese,os=Android OS 9 / API-28,version=2.1,package=com.x.y,product=P,"
      "screen=2340x1080,adid=ad-1,lang=Korean",
      facts);
  EXPECT_EQ(facts.uniqueId, "phone-7");
  EXPECT_EQ(facts.systemLanguage, "Korean");
  EXPECT_EQ(facts.operatingSystem, "Android OS 9 / API-28");
  EXPECT_EQ(facts.appVersion, "2.1");
  EXPECT_EQ(facts.packageId, "com.x.y");
  EXPECT_EQ(facts.productName, "P");
  EXPECT_EQ(facts.screenWidth, 2340);
  EXPECT_EQ(facts.screenHeight, 1080);
  EXPECT_EQ(facts.advertisingId, "ad-1");

  engine::DeviceFacts untouched;
  // An empty option is no error and leaves the defaults.
  ApplyDeviceOption("", untouched);
  EXPECT_EQ(untouched.systemLanguage, engine::DeviceFacts{}.systemLanguage);
}

// In the first case lang=Japanese is valid and comes before the bad pair, yet the language must
// keep its default, so pairs may not be applied as they are read.
TEST(DeviceOptionTest, ABadPairIsNamedAndChangesNothing) {
  struct Case {
    const char* pairs;
    const char* named;
  };
  for (const Case& c : {Case{"lang=Japanese,colour=red", "unknown key 'colour' (keys: id, lang, os"},
                        Case{"lang", "'lang' is not key=value"}, Case{"lang=", "'lang=' has no value"},
                        Case{"screen=1920", "WIDTHxHEIGHT"}, Case{"screen=0x1080", "WIDTHxHEIGHT"},
                        Case{"screen=19x20px", "WIDTHxHEIGHT"}, Case{"screen=-5x10", "WIDTHxHEIGHT"}}) {
    engine::DeviceFacts facts;
    try {
      ApplyDeviceOption(c.pairs, facts);
      // Reached only when nothing was thrown. An exception of another type is not caught here and
      // fails the test.
      ADD_FAILURE() << c.pairs << " was accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.named)) << c.pairs;
    }
    EXPECT_EQ(facts.systemLanguage, engine::DeviceFacts{}.systemLanguage) << c.pairs;
    EXPECT_EQ(facts.screenWidth, engine::DeviceFacts{}.screenWidth) << c.pairs;
  }
}

}  // namespace
}  // namespace korvadine::app
