/*
 * Checks the two halves of the wheel apart from each other: the weighted choice of a slot, and the
 * spin that must come to rest on a slot chosen beforehand. The choice is tested on fixed rolls and
 * on a seeded generator. The spin is driven by hand, with the frame time and the clock passed to
 * each update, so no runtime or real time is involved and the phases can be timed to within a few
 * frames.
 */
#include "game/rewards/luck_draw_wheel.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/random.h"

namespace korvadine::test {
namespace {

// Weights 5, 5, 10 give running totals 5, 10, 20: rolls 0 to 4 land on slot 0, 5 to 9 on slot 1
// and 10 to 19 on slot 2. A roll equal to the total, 20, is past the end and gives no slot.
TEST(LuckDrawPickTest, ARollLandsOnTheFirstSlotWhoseRunningWeightExceedsIt) {
  struct Case {
    std::vector<int> weights;
    int roll;
    std::optional<std::size_t> slot;
  };
  // In the row {-4, 2} the negative weight has to count as 0. Were it added, the running total
  // would end at -2 and roll 0 would find no slot.
  const std::vector<Case> cases = {
      {{5, 5, 10}, 0, 0},
      {{5, 5, 10}, 4, 0},
      {{5, 5, 10}, 5, 1},
      {{5, 5, 10}, 9, 1},
      {{5, 5, 10}, 10, 2},
      {{5, 5, 10}, 19, 2},
      {{5, 5, 10}, 20, std::nullopt},
      // An excluded slot (weight 0) is stepped over and adds nothing.
      {{5, 0, 10}, 4, 0},
      {{5, 0, 10}, 5, 2},
      {{5, 0, 10}, 14, 2},
      {{5, 0, 10}, 15, std::nullopt},
      {{0, 0, 3}, 0, 2},
      {{-4, 2}, 0, 1},
      {{0, 0, 0}, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SlotForRoll(c.weights, c.roll), c.slot) << "roll " << c.roll << " over " << c.weights.size() << " slots";
  }
}

TEST(LuckDrawPickTest, NothingIsPickedWhenNoSlotHasWeightAndEverySlotWithWeightCanComeUp) {
  // The fixed seed makes the draws below the same on every run.
  engine::Random random(7);
  for (const std::vector<int>& none : {std::vector<int>{}, {0, 0, 0}, {0, -3}}) {
    EXPECT_EQ(PickByWeight(none, random), std::nullopt) << none.size() << " slots";
  }
  const std::vector<int> weights{5, 0, 10, 0};
  std::vector<int> seen(weights.size(), 0);
  // Weights 5 and 10 share 600 draws as about 200 to 400, a gap wide enough for the plain
  // comparison below.
  for (int i = 0; i < 600; ++i) {
    const std::optional<std::size_t> slot = PickByWeight(weights, random);
    ASSERT_TRUE(slot);
    ++seen[*slot];
  }
  EXPECT_GT(seen[0], 0);
  EXPECT_GT(seen[2], seen[0]) << "twice the weight";
  EXPECT_EQ(seen[1] + seen[3], 0) << "weight 0 never comes up";
}

// Runs a spin frame by frame at 60 frames a second until it stops (or a minute passes), keeping
// the moments each phase began.
struct SpinRun {
  double topSpeedAt = -1;   // first frame at top speed
  double slowingFrom = -1;  // first frame of the decelerate phase
  double lowSpeedAt = -1;   // first frame at or below the low speed
  double stoppedAt = -1;
  // Means something only once stoppedAt is set.
  std::size_t stoppedOn = 0;
  int steps = 0;
  int ticks = 0;
};

// A moment left at -1 was never reached, so a spin that fails to stop within 3600 frames returns
// with stoppedAt below 0.
SpinRun RunSpin(LuckDrawSpin& spin, std::size_t slots, std::size_t result) {
  SpinRun run;
  constexpr double dt = 1.0 / 60;
  spin.Start();
  for (int frame = 1; frame <= 3600 && run.stoppedAt < 0; ++frame) {
    const double now = frame * dt;
    const LuckDrawSpin::Frame f = spin.Update(dt, now, slots, result);
    run.steps += f.stepped ? 1 : 0;
    run.ticks += f.tick ? 1 : 0;
    if (run.topSpeedAt < 0 && spin.reachedTopSpeed()) run.topSpeedAt = now;
    if (run.slowingFrom < 0 && spin.phase() == LuckDrawSpin::Phase::Decelerate) run.slowingFrom = now;
    // The spin also starts at the low speed, so this moment counts only after slowing has begun.
    if (run.slowingFrom >= 0 && run.lowSpeedAt < 0 && spin.speed() <= spin.speeds.minRotateSpeed) run.lowSpeedAt = now;
    if (f.stopped) {
      run.stoppedAt = now;
      run.stoppedOn = spin.currentSelectedIndex();
    }
  }
  return run;
}

TEST(LuckDrawSpinTest, AcceleratesForFourSecondsSlowsForFourWithoutHoldingTopSpeedAndStopsOnTheResult) {
  for (const std::size_t result : {0u, 3u, 7u}) {
    LuckDrawSpin spin;
    const SpinRun run = RunSpin(spin, 8, result);
    ASSERT_GT(run.stoppedAt, 0) << "result " << result << " never reached";
    EXPECT_NEAR(run.topSpeedAt, 4.0, 0.05) << "1 to 5 slots/s at 1 slot/s²";
    // Both moments are stamped with the same frame's clock, so they can be compared exactly.
    EXPECT_DOUBLE_EQ(run.slowingFrom, run.topSpeedAt) << "the top-speed hold never happens";
    EXPECT_NEAR(run.lowSpeedAt - run.slowingFrom, 4.0, 0.05) << "5 back to 1 slot/s";
    EXPECT_EQ(run.stoppedOn, result);
    EXPECT_GE(run.stoppedAt, run.lowSpeedAt);
    // A turn of 8 slots at 1 slot/s takes 8 s; the other 0.5 s is slack.
    EXPECT_LE(run.stoppedAt, run.lowSpeedAt + 8.5) << "within one more turn at the low speed";
    EXPECT_EQ(run.ticks, run.steps) << "every step of a spin ticks";
    EXPECT_EQ(spin.phase(), LuckDrawSpin::Phase::Still);
  }
}

TEST(LuckDrawSpinTest, AFrameLongerThanTheHoldAsTopSpeedIsReachedStillLetsTheWheelStop) {
  LuckDrawSpin spin;
  spin.Start();
  double now = 0;
  const auto frame = [&](double dt) { return spin.Update(dt, now += dt, 8, 2); };
  while (!spin.reachedTopSpeed()) {
    // The speed reaches its maximum a frame before reachedTopSpeed() reports it, which leaves room
    // to make that next frame longer than the whole hold.
    if (spin.speed() >= spin.speeds.maxRotateSpeed) {
      frame(spin.speeds.maxContainMaxSpeedTime + 0.5);  // the first frame at top speed, a long one
    } else {
      frame(1.0 / 60);
    }
  }
  bool stopped = false;
  for (int i = 0; i < 60 * 60 && !stopped; ++i) stopped = frame(1.0 / 60).stopped;
  EXPECT_TRUE(stopped);
  EXPECT_EQ(spin.currentSelectedIndex(), 2u);
}

// Ten seconds at one slot a second pass all 8 slots, the result slot 0 among them, so an idle
// wheel that could stop would do so here.
TEST(LuckDrawSpinTest, TheIdleWheelTurnsSilentlyAtTheStartSpeedAndNeverStops) {
  LuckDrawSpin spin;
  spin.Idle();
  int steps = 0;
  for (int frame = 1; frame <= 600; ++frame) {
    const LuckDrawSpin::Frame f = spin.Update(1.0 / 60, frame / 60.0, 8, 0);
    EXPECT_FALSE(f.tick || f.stopped) << "frame " << frame;
    steps += f.stepped ? 1 : 0;
  }
  EXPECT_NEAR(steps, 10, 1) << "one slot a second";
  LuckDrawSpin still;
  EXPECT_FALSE(still.Update(1.0 / 60, 1, 8, 0).stepped) << "not started";
}

}  // namespace
}  // namespace korvadine::test
