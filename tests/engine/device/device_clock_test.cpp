/*
 * Checks the device clock in both of its modes. With a start and offset set in config(), time
 * comes from the runtime's steps and is converted between local time and UTC; without them it
 * follows the system clock, and AdvanceClock must not move it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

#include "engine/device/device.h"
#include "tests/common/test_runtime.h"

namespace korvadine::test {
namespace {

using namespace std::chrono;

constexpr local_days kJan5{year{2027} / January / 5};

// A run on a pinned device clock: 2027-01-05 10:00 at UTC+09:00.
class DeviceClockTest : public RuntimeTest {
 protected:
  engine::RuntimeConfig config() override {
    auto c = RuntimeTest::config();
    c.device.clockStart = kJan5 + hours{10};
    c.device.utcOffset = hours{9};
    return c;
  }
};

TEST_F(DeviceClockTest, APinnedStartRunsOnWithTheFramesWhateverTheTimeScale) {
  const std::time_t start = sys_seconds{sys_days{year{2027} / January / 5} + hours{1}}.time_since_epoch().count();
  EXPECT_EQ(rt().device().Now(), start) << "10:00 at +09:00 is 01:00 UTC";
  EXPECT_EQ(rt().device().LocalNow(), kJan5 + hours{10});
  rt().time().SetTimeScale(0);  // a paused game: the wall clock still runs
  // Fractions add up across steps: 0.75 s still reads as the start, and 0.75 + 0.5 = 1.25 s reads
  // as one second later.
  rt().Step(0.75);
  EXPECT_EQ(rt().device().Now(), start) << "whole seconds only";
  rt().Step(0.5);
  EXPECT_EQ(rt().device().Now(), start + 1);
  // Fourteen hours after 10:00:01 is 00:00:01 on the next local day, while in UTC it is still
  // 15:00 on January 5.
  rt().Step(14 * 3600);
  EXPECT_EQ(floor<days>(rt().device().LocalNow()), kJan5 + days{1}) << "past local midnight";
  EXPECT_EQ(rt().device().ToLocal(0), local_days{year{1970} / January / 1} + hours{9});
  EXPECT_EQ(rt().device().FromLocal(rt().device().ToLocal(start)), start);
}

TEST(DeviceClockRealTest, WithoutAPinTheClockIsTheRealOne) {
  engine::Device device{engine::DeviceFacts{}};
  const std::time_t before = std::time(nullptr);
  const std::time_t now = device.Now();
  device.AdvanceClock(3600);
  EXPECT_GE(now, before);
  EXPECT_LE(device.Now(), std::time(nullptr)) << "frames do not move the real clock";
}

}  // namespace
}  // namespace korvadine::test
