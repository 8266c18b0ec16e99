#include <gtest/gtest.h>

#include "tests/kits/fpc/fpc_rig.h"

namespace {

using korvadine::test::FpcRigTest;

// Running out of health asks the game; the kit's death follows only when the game says so.
TEST_F(FpcRigTest, TheGameMayDeferOrCancelTheDeath) {
  struct Case {
    const char* what;
    bool defer;
    int answer;  // -1: no answer, 0: not revived, 1: revived
    bool deadAfter;
  };
  const Case cases[] = {
      {"no hook decision: dies at once", false, -1, true},
      {"deferred, not yet answered", true, -1, false},
      {"deferred, not revived", true, 0, true},
      {"deferred, revived", true, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    damage->Revive();
    hooks = {};
    hooks.deferDeath = c.defer;
    damage->Damage(30);
    EXPECT_FLOAT_EQ(damage->CurrentHealth(), 70);
    EXPECT_EQ(hooks.healthGone, 0);
    damage->Damage(100);
    EXPECT_EQ(hooks.hurts, (std::vector<float>{30, 100}));
    EXPECT_EQ(hooks.healthGone, 1);
    if (c.answer == 1) damage->SetHealth(100);  // the game revives before answering
    if (c.answer >= 0) hooks.answer(c.answer == 1);
    EXPECT_EQ(hub->Dead.Active(), c.deadAfter);
    hooks.answer(false);  // a second answer never counts
    EXPECT_EQ(hub->Dead.Active(), c.deadAfter || c.answer < 0);
  }
}

TEST_F(FpcRigTest, DamageIsIgnoredWithoutHealthOrWhileDisabled) {
  hooks.deferDeath = true;
  damage->Damage(150);
  ASSERT_EQ(hooks.healthGone, 1);
  damage->Damage(10);
  EXPECT_EQ(hooks.hurts.size(), 1u) << "no second hurt while the answer is awaited";
  EXPECT_EQ(hooks.healthGone, 1);

  damage->Revive();
  damage->SetEnabled(false);
  damage->Damage(10);
  EXPECT_FLOAT_EQ(damage->CurrentHealth(), 100);
  damage->SetEnabled(true);
  damage->SetHealth(250);
  EXPECT_FLOAT_EQ(damage->CurrentHealth(), 100) << "never above the maximum";
}

// The death delay is drawn from the runtime's seed, so two runs die on the same frame.
TEST_F(FpcRigTest, RandomDeathDelayIsSeededAndCalledOffByHealth) {
  damage->minDeathDelay = 1;
  damage->maxDeathDelay = 2;
  auto frameOfDeath = [&] {
    damage->Revive();
    damage->Damage(500);
    EXPECT_TRUE(damage->deathPending());
    for (int frame = 1; frame <= 150; ++frame) {
      Frames(1);
      if (hub->Dead.Active()) return frame;
    }
    return -1;
  };
  rt().random().Seed(11);
  const int first = frameOfDeath();
  EXPECT_GE(first, 60);
  EXPECT_LE(first, 121);
  rt().random().Seed(11);
  EXPECT_EQ(frameOfDeath(), first);

  damage->Revive();
  damage->Damage(500);
  damage->SetHealth(40);
  EXPECT_FALSE(damage->deathPending());
  Seconds(2.5);
  EXPECT_FALSE(hub->Dead.Active()) << "health restored before the delay ran out";
}

}  // namespace
