/*
 * Feeds comma-separated key=value lists to ApplyDeviceOption and reads the result back from a
 * DeviceFacts. A good list fills the matching fields, while a bad one has to throw
 * std::invalid_argument and leave the checked fields at their defaults. Each list gets a new
 * DeviceFacts, so a default-constructed one can serve as the baseline.
 */
#include "app/device_option.h"

#include <chrono>
#include <stdexcept>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace korvadine::app {
namespace {

using ::testing::HasSubstr;

TEST(DeviceOptionTest, PinsEachFactByKeyAndALaterPairWins) {
  engine::DeviceFacts facts;
  // Values may hold spaces, slashes and dashes, since a comma is what ends a pair. The key lang
  // comes twice, and the later Korean must replace Japanese.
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
  ApplyDeviceOption("", untouched);
  EXPECT_EQ(untouched.systemLanguage, engine::DeviceFacts{}.systemLanguage);
}

TEST(DeviceOptionTest, ABadPairIsNamedAndChangesNothing) {
  struct Case {
    const char* pairs;
    const char* named;
  };
  // The first list opens with a valid lang pair, so writing pairs to facts one by one would leave
  // Japanese behind when colour fails; the checks after the catch look for that.
  for (const Case& c : {Case{"lang=Japanese,colour=red", "unknown key 'colour' (keys: id, lang, os"},
                        Case{"lang", "'lang' is not key=value"}, Case{"lang=", "'lang=' has no value"},
                        Case{"screen=1920", "WIDTHxHEIGHT"}, Case{"screen=0x1080", "WIDTHxHEIGHT"},
                        Case{"screen=19x20px", "WIDTHxHEIGHT"}, Case{"screen=-5x10", "WIDTHxHEIGHT"},
                        Case{"now=2027-01-05", "YYYY-MM-DDTHH:MM:SS"}, Case{"now=2027-02-30T10:00:00", "YYYY-MM-DD"},
                        Case{"now=2027-01-05T24:00:00", "YYYY-MM-DD"}, Case{"now=2027-01-05 10:00:00", "YYYY-MM-DD"},
                        Case{"now=-027-01-05T10:00:00", "YYYY-MM-DD"}, Case{"tz=9", "+HH:MM"},
                        Case{"tz=+15:00", "+HH:MM"}, Case{"tz=+09:60", "+HH:MM"}, Case{"tz=+-9:00", "+HH:MM"}}) {
    engine::DeviceFacts facts;
    try {
      ApplyDeviceOption(c.pairs, facts);
      ADD_FAILURE() << c.pairs << " was accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.named)) << c.pairs;
    }
    EXPECT_EQ(facts.systemLanguage, engine::DeviceFacts{}.systemLanguage) << c.pairs;
    EXPECT_EQ(facts.screenWidth, engine::DeviceFacts{}.screenWidth) << c.pairs;
    EXPECT_FALSE(facts.clockStart || facts.utcOffset) << c.pairs;
  }
}

TEST(DeviceOptionTest, PinsTheWallClockAndTheZone) {
  using namespace std::chrono;
  struct Case {
    const char* pairs;
    local_seconds start;
    seconds offset;
  };
  const local_days jan5{year{2027} / January / 5};
  // The start is compared as local time, so 10:00 with +09:00 stays 10:00 and is not shifted to
  // UTC. The second list puts tz first, as the order of keys must not matter, and its minus sign
  // covers the minutes too: -03:30 is -12600 seconds.
  for (const Case& c : {Case{"now=2027-01-05T10:00:00,tz=+09:00", jan5 + hours{10}, hours{9}},
                        Case{"tz=-03:30,now=2027-01-05T23:59:59", jan5 + hours{23} + minutes{59} + seconds{59},
                             -(hours{3} + minutes{30})},
                        Case{"now=2028-02-29T00:00:00,tz=Z", local_days{year{2028} / February / 29}, seconds{0}}}) {
    engine::DeviceFacts facts;
    ApplyDeviceOption(c.pairs, facts);
    // Ends the test on an empty optional, which must not be dereferenced below.
    ASSERT_TRUE(facts.clockStart && facts.utcOffset) << c.pairs;
    EXPECT_EQ(*facts.clockStart, c.start) << c.pairs;
    EXPECT_EQ(*facts.utcOffset, c.offset) << c.pairs;
  }
}

}  // namespace
}  // namespace korvadine::app
