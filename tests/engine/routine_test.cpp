#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/routine.h"
#include "engine/runtime.h"
#include "tests/common/test_runtime.h"
#include "tests/engine/probe.h"

namespace korvadine::test {
namespace {

using engine::Routine;
using ::testing::ElementsAre;

class RoutineTest : public RuntimeTest {
 protected:
  Probe* NewOwner(const char* name = "Owner") { return rt().CreateGameObject(name)->AddComponent<Probe>(&calls, name); }
  std::vector<std::string> calls;
};

Routine WaitThenMark(double seconds, double* markedAt, engine::Runtime* rt) {
  co_await engine::Wait(seconds);
  *markedAt = rt->time().unscaledTime();
}

TEST_F(RoutineTest, WaitRunsInScaledTime) {
  struct Case {
    double scale;
    double wait;
    double expectedRealSeconds;
  };
  for (const Case c : {Case{1.0, 2.0, 2.0}, Case{0.5, 2.0, 4.0}, Case{2.0, 1.0, 0.5}}) {
    Start();
    rt().time().SetTimeScale(c.scale);
    double markedAt = -1;
    NewOwner()->StartCoroutine(WaitThenMark(c.wait, &markedAt, &rt()));
    rt().RunFor(c.expectedRealSeconds - 0.05);
    EXPECT_LT(markedAt, 0) << "scale " << c.scale;
    rt().RunFor(0.1);
    EXPECT_NEAR(markedAt, c.expectedRealSeconds, 1.0 / 60 + 1e-9) << "scale " << c.scale;
  }
}

TEST_F(RoutineTest, ZeroTimeScalePausesWaitsButNotRealtimeWaits) {
  rt().time().SetTimeScale(0);
  double scaledAt = -1, realAt = -1;
  auto* owner = NewOwner();
  owner->StartCoroutine(WaitThenMark(0.5, &scaledAt, &rt()));
  owner->StartCoroutine([](double* at, engine::Runtime* r) -> Routine {
    co_await engine::WaitRealtime(0.5);
    *at = r->time().unscaledTime();
  }(&realAt, &rt()));
  rt().RunFor(1.0);
  EXPECT_LT(scaledAt, 0);
  EXPECT_NEAR(realAt, 0.5, 1.0 / 60 + 1e-9);
}

TEST_F(RoutineTest, RunsAtOnceUpToItsFirstWaitAndResumesInFramePhases) {
  auto* owner = NewOwner();
  Frames(1);
  calls.clear();
  owner->StartCoroutine([](std::vector<std::string>* log) -> Routine {
    log->push_back("routine:begin");
    co_await engine::NextFrame();
    log->push_back("routine:next-frame");
    co_await engine::EndOfFrame();
    log->push_back("routine:end-of-frame");
  }(&calls));
  EXPECT_THAT(calls, ElementsAre("routine:begin"));
  Frames(1);
  EXPECT_THAT(calls, ElementsAre("routine:begin", "Owner:Update", "routine:next-frame", "Owner:LateUpdate",
                                 "routine:end-of-frame"));
}

TEST_F(RoutineTest, UntilResumesOnceThePredicateHolds) {
  int counter = 0;
  bool done = false;
  NewOwner()->StartCoroutine([](int* c, bool* d) -> Routine {
    co_await engine::Until([c] { return *c >= 3; });
    *d = true;
  }(&counter, &done));
  for (int i = 0; i < 3; ++i) {
    Frames(1);
    EXPECT_FALSE(done);
    ++counter;
  }
  Frames(1);
  EXPECT_TRUE(done);
}

Routine Forever(int* ticks) {
  for (;;) {
    co_await engine::NextFrame();
    ++*ticks;
  }
}

TEST_F(RoutineTest, RoutineDiesWithItsOwnerAndOnDeactivation) {
  int destroyedTicks = 0, deactivatedTicks = 0, disabledTicks = 0;
  auto* a = NewOwner("A");
  auto* b = NewOwner("B");
  auto* c = NewOwner("C");
  a->StartCoroutine(Forever(&destroyedTicks));
  auto hb = b->StartCoroutine(Forever(&deactivatedTicks));
  c->StartCoroutine(Forever(&disabledTicks));
  Frames(2);
  rt().Destroy(&a->gameObject());
  b->gameObject().SetActive(false);
  c->SetEnabled(false);
  EXPECT_FALSE(rt().scheduler().IsRunning(hb));
  Frames(3);
  EXPECT_EQ(destroyedTicks, 3) << "runs until the end-of-frame destroy";
  EXPECT_EQ(deactivatedTicks, 2);
  EXPECT_EQ(disabledTicks, 5) << "a disabled behaviour keeps its routines";
  b->gameObject().SetActive(true);
  Frames(2);
  EXPECT_EQ(deactivatedTicks, 2) << "a stopped routine does not come back";
  EXPECT_EQ(rt().scheduler().count(), 1u);
}

TEST_F(RoutineTest, StopByHandleAndStartOnInactiveObject) {
  int ticks = 0;
  auto* owner = NewOwner();
  auto h = owner->StartCoroutine(Forever(&ticks));
  Frames(2);
  owner->StopCoroutine(h);
  Frames(2);
  EXPECT_EQ(ticks, 2);

  owner->gameObject().SetActive(false);
  EXPECT_FALSE(owner->StartCoroutine(Forever(&ticks)).valid());
  EXPECT_EQ(rt().scheduler().count(), 0u);
}

Routine Child(std::vector<std::string>* log) {
  log->push_back("child:start");
  co_await engine::Wait(0.5);
  log->push_back("child:end");
}

Routine Parent(std::vector<std::string>* log) {
  co_await Child(log);
  log->push_back("parent:after-child");
  co_await Child(log);
  log->push_back("parent:end");
}

TEST_F(RoutineTest, AwaitedRoutineRunsAsPartOfTheParent) {
  std::vector<std::string> log;
  auto* owner = NewOwner();
  owner->StartCoroutine(Parent(&log));
  rt().RunFor(0.55);
  EXPECT_THAT(log, ElementsAre("child:start", "child:end", "parent:after-child", "child:start"));
  rt().RunFor(0.5);
  EXPECT_THAT(log, ElementsAre("child:start", "child:end", "parent:after-child", "child:start", "child:end",
                               "parent:end"));
  EXPECT_EQ(rt().scheduler().count(), 0u);
}

TEST_F(RoutineTest, DelayCallsBackOnceAfterItsTime) {
  int fired = 0;
  auto* owner = NewOwner();
  engine::Delay(*owner, 1.0, [&] { ++fired; });
  rt().RunFor(0.95);
  EXPECT_EQ(fired, 0);
  rt().RunFor(2.0);
  EXPECT_EQ(fired, 1);

  auto* doomed = NewOwner("Doomed");
  engine::Delay(*doomed, 0.5, [&] { ++fired; });
  rt().Destroy(&doomed->gameObject());
  rt().RunFor(1.0);
  EXPECT_EQ(fired, 1) << "the callback dies with its owner";
}

TEST_F(RoutineTest, ScheduledCallsRunWhileInactiveAndDieWithOwner) {
  int once = 0, repeated = 0;
  auto* owner = NewOwner();
  rt().scheduler().Invoke(owner, 0.5, [&] { ++once; });
  rt().scheduler().InvokeRepeating(owner, 0.0, 0.25, [&] { ++repeated; });
  owner->gameObject().SetActive(false);
  rt().RunFor(1.0 + 1e-6);
  EXPECT_EQ(once, 1);
  EXPECT_EQ(repeated, 5);  // at 0, 0.25, 0.5, 0.75, 1.0
  rt().Destroy(&owner->gameObject());
  rt().RunFor(1.0);
  EXPECT_EQ(repeated, 5);
  EXPECT_THROW(rt().scheduler().InvokeRepeating(nullptr, 0, 0, [] {}), std::invalid_argument);
}

TEST_F(RoutineTest, ExceptionInsideARoutineReachesTheCaller) {
  NewOwner()->StartCoroutine([]() -> Routine {
    co_await engine::NextFrame();
    throw std::runtime_error("boom");
  }());
  EXPECT_THROW(Frames(1), std::runtime_error);
  EXPECT_EQ(rt().scheduler().count(), 0u);
}

}  // namespace
}  // namespace korvadine::test
