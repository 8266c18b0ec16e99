/*
 * Checks the start and stop rules of activities, then the damage handler and input that drive them
 * through the player's event hub. An activity can be asked to change, which blocks and conditions
 * may refuse, or forced to. Damage starts the Dead activity and revival ends it, while input
 * starts and stops Attack as long as its gate is open. Time is advanced in frames of 1/60 s.
 */
#include <gtest/gtest.h>

#include "engine/runtime.h"
#include "kits/fpc/activity.h"
#include "kits/fpc/fpc_hooks.h"
#include "kits/fpc/player_damage_handler.h"
#include "kits/fpc/player_event_hub.h"
#include "kits/fpc/player_input.h"
#include "tests/common/test_runtime.h"

namespace {

using engine::GameObject;
using kits::Activity;
using kits::PlayerDamageHandler;
using kits::PlayerEventHub;
using kits::PlayerInput;

// A player root holding the hub, with the handler and input on a child as in the player template.
class FpcTest : public korvadine::test::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    GameObject* player = rt().CreateGameObject("Player");
    hub = player->AddComponent<PlayerEventHub>();
    // The hub stays on the parent, so these tests also rely on input and handler finding it from a
    // child object.
    GameObject* body = rt().CreateGameObject("Body", &player->transform());
    input = body->AddComponent<PlayerInput>();
    damage = body->AddComponent<PlayerDamageHandler>();
  }

  PlayerEventHub* hub = nullptr;
  PlayerInput* input = nullptr;
  PlayerDamageHandler* damage = nullptr;
};

TEST_F(FpcTest, ActivityStartsAndStopsOnceWithCallbacks) {
  Activity& a = hub->Zoom;
  int starts = 0, stops = 0;
  a.onStart.Add([&] { ++starts; });
  a.onStop.Add([&] { ++stops; });

  EXPECT_FALSE(a.TryStop()) << "not active yet";
  EXPECT_TRUE(a.TryStart());
  EXPECT_FALSE(a.TryStart()) << "already active";
  // Forcing a start on an active activity does not fire onStart again, so the count stays at 1.
  a.Start();
  EXPECT_TRUE(a.Active());
  EXPECT_EQ(starts, 1);

  EXPECT_TRUE(a.TryStop());
  EXPECT_FALSE(a.TryStop());
  a.Stop();
  EXPECT_FALSE(a.Active());
  EXPECT_EQ(stops, 1);
  EXPECT_TRUE(a.TryStart()) << "a plain stop leaves no block";
}

TEST_F(FpcTest, ActivityStopBlocksTryStartForGameTime) {
  Activity& a = hub->Reload;
  a.Start();
  // The argument is the length of the block in seconds, during which TryStart is refused.
  a.Stop(0.5);
  EXPECT_TRUE(a.Blocked());
  EXPECT_FALSE(a.TryStart());

  Frames(15);  // 0.25 s
  EXPECT_FALSE(a.TryStart());

  rt().time().SetTimeScale(0);
  // These 60 frames would outlast the 0.5 s block on their own if it ran on real time.
  Frames(60);
  EXPECT_FALSE(a.TryStart()) << "a paused game does not run the block down";
  rt().time().SetTimeScale(1);

  // Together with the first 15 frames this makes 35 frames, just past the 30 that the block lasts.
  Frames(20);  // 0.58 s of game time in all
  EXPECT_FALSE(a.Blocked());
  EXPECT_TRUE(a.TryStart());
}

TEST_F(FpcTest, ActivityForcedFormsIgnoreBlocksAndConditions) {
  Activity& a = hub->Attack;
  bool mayStart = false, mayStop = false;
  // The conditions capture the flags by reference, so flipping a flag later changes the answer
  // without adding a new condition.
  a.startConditions.push_back([&] { return mayStart; });
  a.stopConditions.push_back([&] { return mayStop; });

  EXPECT_FALSE(a.TryStart());
  a.Start();
  EXPECT_TRUE(a.Active());
  EXPECT_FALSE(a.TryStop());
  // The forced stop passes although the stop condition still says no, and it leaves a 10 s block.
  // That block is what refuses TryStart once mayStart is true.
  a.Stop(10);
  EXPECT_FALSE(a.Active());

  mayStart = true;
  EXPECT_FALSE(a.TryStart()) << "still blocked";
  a.Start();
  EXPECT_TRUE(a.Active());
  mayStop = true;
  EXPECT_TRUE(a.TryStop());
}

TEST_F(FpcTest, ActivityCallbackMayAddCallbacksWhileFiring) {
  Activity& a = hub->Zoom;
  int late = 0;
  a.onStart.Add([&] {
    // The list grows while it is being fired, which would invalidate a plain walk over a vector's
    // elements.
    for (int i = 0; i < 16; ++i) a.onStart.Add([&] { ++late; });
  });
  a.Start();
  EXPECT_EQ(late, 0) << "callbacks added while firing run from the next start";
  a.Stop();
  a.Start();
  // The second start runs the 16 callbacks added by the first. It also adds 16 more, which have to
  // wait for a third start, so the count is 16 and not 32.
  EXPECT_EQ(late, 16);
}

TEST_F(FpcTest, DamageLowersHealthAndKillsOnce) {
  struct Hurt : kits::FpcHooks {
    std::vector<float> damaged;
    void PlayerHurt(float amount) override { damaged.push_back(amount); }
  } hooks;
  kits::InstallFpcHooks(*hub, hooks);
  const std::vector<float>& damaged = hooks.damaged;
  int deaths = 0;
  hub->Dead.onStart.Add([&] { ++deaths; });
  hub->Dead.Stop(100);  // a leftover block must not keep the player alive

  damage->Damage(30);
  EXPECT_FLOAT_EQ(hub->Health, 70);
  EXPECT_FALSE(hub->Dead.Active());

  damage->Damage(70);
  EXPECT_LE(hub->Health, 0);
  EXPECT_TRUE(hub->Dead.Active());

  const float atDeath = hub->Health;
  damage->Damage(50);
  damage->Damage(50);
  EXPECT_EQ(deaths, 1);
  EXPECT_FLOAT_EQ(hub->Health, atDeath) << "damage to the dead does nothing";
  // The two blows of 50 after death are missing here: the hook is not told of damage to a dead
  // player.
  EXPECT_EQ(damaged, (std::vector<float>{30, 70}));
  kits::UninstallFpcHooks(*hub);  // the hooks die with this test body, before the hub
}

TEST_F(FpcTest, ReviveRestoresMaxHealthAndEndsDeath) {
  // Revival fills health to the current maximum, so the raised value shows up as 150 and not the
  // starting 100.
  damage->maxHealth = 150;
  damage->Damage(500);
  ASSERT_TRUE(hub->Dead.Active());

  damage->Revive();
  EXPECT_FALSE(hub->Dead.Active());
  EXPECT_FLOAT_EQ(hub->Health, 150);

  // Damage equal to the remaining health is enough to kill.
  damage->Damage(150);
  EXPECT_TRUE(hub->Dead.Active()) << "a revived player can die again";
}

TEST_F(FpcTest, InputGateControlsAttack) {
  EXPECT_TRUE(input->PressAttack());
  EXPECT_TRUE(hub->Attack.Active());

  input->SetAllowGameplayInput(false);
  EXPECT_FALSE(input->AllowGameplayInput());
  EXPECT_FALSE(hub->Attack.Active()) << "closing the gate ends a held attack";
  EXPECT_FALSE(input->PressAttack());
  EXPECT_FALSE(hub->Attack.Active());

  hub->Attack.Start();  // started by something other than input
  // With the gate closed, a release is refused and leaves an attack that something else started
  // running.
  EXPECT_FALSE(input->ReleaseAttack());
  EXPECT_TRUE(hub->Attack.Active());

  input->SetAllowGameplayInput(true);
  EXPECT_TRUE(input->ReleaseAttack());
  EXPECT_FALSE(hub->Attack.Active());
}

TEST_F(FpcTest, InputWithoutHubDoesNothing) {
  // This object has no parent, so there is no hub for the input to find, and the fixture's own hub
  // must stay untouched.
  auto* loose = rt().CreateGameObject("Loose")->AddComponent<PlayerInput>();
  EXPECT_FALSE(loose->PressAttack());
  EXPECT_FALSE(hub->Attack.Active());
}

}  // namespace
