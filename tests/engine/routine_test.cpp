/*
 * Tests the coroutines that components start: when a wait ends, in what order due routines resume,
 * and what stops them. The usual pattern is to start routines on a Probe owner, step the runtime
 * with Frames or RunFor, and then read what the routines wrote through pointers to the test's
 * locals. Those locals have to outlive the routines. The expected numbers rest on a frame of 1/60
 * s. The middle part guards the ownership of captured objects across waits, at run time and at
 * compile time, and the rest covers ordering and stopping with many routines at once.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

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
  // The object and the probe's label share the name, so the log reads "Owner:Update". The probe
  // writes to calls, next to what a routine may log there.
  Probe* NewOwner(const char* name = "Owner") { return rt().CreateGameObject(name)->AddComponent<Probe>(&calls, name); }
  std::vector<std::string> calls;
};

// Stamps unscaled time, so the result can be compared with real seconds at any time scale. Until
// the wait ends, *markedAt keeps its starting value, which the tests set to -1.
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
  // Real time is the wait divided by the scale: 2.0 / 0.5 = 4 s, and 1.0 / 2.0 = 0.5 s.
  for (const Case c : {Case{1.0, 2.0, 2.0}, Case{0.5, 2.0, 4.0}, Case{2.0, 1.0, 0.5}}) {
    // A new runtime starts its clock from zero, so the stamp equals the time waited.
    Start();
    rt().time().SetTimeScale(c.scale);
    double markedAt = -1;
    NewOwner()->StartCoroutine(WaitThenMark(c.wait, &markedAt, &rt()));
    rt().RunFor(c.expectedRealSeconds - 0.05);
    EXPECT_LT(markedAt, 0) << "scale " << c.scale;
    rt().RunFor(0.1);
    // Routines resume on frames, so the wake-up may come up to one frame late; 1e-9 allows for
    // rounding.
    EXPECT_NEAR(markedAt, c.expectedRealSeconds, 1.0 / 60 + 1e-9) << "scale " << c.scale;
  }
}

TEST_F(RoutineTest, ZeroTimeScalePausesWaitsButNotRealtimeWaits) {
  rt().time().SetTimeScale(0);
  double scaledAt = -1, realAt = -1;
  auto* owner = NewOwner();
  owner->StartCoroutine(WaitThenMark(0.5, &scaledAt, &rt()));
  // The lambda captures nothing on purpose: the closure is gone after this statement, while
  // parameters are copied into the coroutine frame and last as long as the routine.
  owner->StartCoroutine([](double* at, engine::Runtime* r) -> Routine {
    co_await engine::WaitRealtime(0.5);
    *at = r->time().unscaledTime();
  }(&realAt, &rt()));
  rt().RunFor(1.0);
  // At scale 0 scaled time stands still, so a full real second does not end a wait of half a
  // second.
  EXPECT_LT(scaledAt, 0);
  EXPECT_NEAR(realAt, 0.5, 1.0 / 60 + 1e-9);
}

TEST_F(RoutineTest, RunsAtOnceUpToItsFirstWaitAndResumesInFramePhases) {
  auto* owner = NewOwner();
  // Gets the probe's first hooks over with, so that after the clear the log holds just the frame
  // under test.
  Frames(1);
  calls.clear();
  owner->StartCoroutine([](std::vector<std::string>* log) -> Routine {
    log->push_back("routine:begin");
    co_await engine::NextFrame();
    log->push_back("routine:next-frame");
    co_await engine::EndOfFrame();
    log->push_back("routine:end-of-frame");
  }(&calls));
  // No frame has run since the start: StartCoroutine itself ran the body up to its first co_await.
  EXPECT_THAT(calls, ElementsAre("routine:begin"));
  Frames(1);
  // NextFrame resumes between Update and LateUpdate. The EndOfFrame wait begun there is met in the
  // same frame, after LateUpdate.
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
  // The predicate is polled once a frame and sees 0, 1 and 2 here. The last increment makes it 3
  // after that frame's poll, so the fourth frame is the first to resume.
  for (int i = 0; i < 3; ++i) {
    Frames(1);
    EXPECT_FALSE(done);
    ++counter;
  }
  Frames(1);
  EXPECT_TRUE(done);
}

// Counts the frames in which it is resumed and never returns, so it leaves the scheduler only by
// being stopped.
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
  // The object goes at the end of the next frame, so A still ticks once: 2 + 1 = 3.
  rt().Destroy(&a->gameObject());
  b->gameObject().SetActive(false);
  c->SetEnabled(false);
  // Deactivation stops the routine at once, without waiting for a frame.
  EXPECT_FALSE(rt().scheduler().IsRunning(hb));
  Frames(3);
  EXPECT_EQ(destroyedTicks, 3) << "runs until the end-of-frame destroy";
  EXPECT_EQ(deactivatedTicks, 2);
  EXPECT_EQ(disabledTicks, 5) << "a disabled behaviour keeps its routines";
  b->gameObject().SetActive(true);
  Frames(2);
  EXPECT_EQ(deactivatedTicks, 2) << "a stopped routine does not come back";
  // C's routine is the one left; it ran in all five frames before this point, 2 + 3.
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
  // An inactive object takes no routine: the handle that comes back is invalid and the scheduler
  // keeps nothing.
  EXPECT_FALSE(owner->StartCoroutine(Forever(&ticks)).valid());
  EXPECT_EQ(rt().scheduler().count(), 0u);
}

Routine Child(std::vector<std::string>* log) {
  log->push_back("child:start");
  co_await engine::Wait(0.5);
  log->push_back("child:end");
}

Routine Parent(std::vector<std::string>* log) {
  // Awaiting a routine holds the parent until the child has ended, so the two children run one
  // after the other and take about a second together.
  co_await Child(log);
  log->push_back("parent:after-child");
  co_await Child(log);
  log->push_back("parent:end");
}

TEST_F(RoutineTest, AwaitedRoutineRunsAsPartOfTheParent) {
  std::vector<std::string> log;
  auto* owner = NewOwner();
  owner->StartCoroutine(Parent(&log));
  // Just past the first child's half second. The parent goes on in the same step and starts the
  // second child, whose start is therefore logged already.
  rt().RunFor(0.55);
  EXPECT_THAT(log, ElementsAre("child:start", "child:end", "parent:after-child", "child:start"));
  rt().RunFor(0.5);
  EXPECT_THAT(log,
              ElementsAre("child:start", "child:end", "parent:after-child", "child:start", "child:end", "parent:end"));
  // With the parent finished, neither it nor its children are counted any more.
  EXPECT_EQ(rt().scheduler().count(), 0u);
}

TEST_F(RoutineTest, DelayCallsBackOnceAfterItsTime) {
  int fired = 0;
  auto* owner = NewOwner();
  engine::Delay(*owner, 1.0, [&] { ++fired; });
  rt().RunFor(0.95);
  EXPECT_EQ(fired, 0);
  // Runs far past the due time, so a callback that repeated would be counted again.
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
  // Scheduled calls differ from routines here: deactivating the owner does not cancel them, while
  // destroying it does.
  owner->gameObject().SetActive(false);
  // Slightly over a second, so that rounding cannot push the call due at 1.0 out of the run.
  rt().RunFor(1.0 + 1e-6);
  EXPECT_EQ(once, 1);
  EXPECT_EQ(repeated, 5);  // at 0, 0.25, 0.5, 0.75, 1.0
  rt().Destroy(&owner->gameObject());
  rt().RunFor(1.0);
  EXPECT_EQ(repeated, 5);
  EXPECT_THROW(rt().scheduler().InvokeRepeating(nullptr, 0, 0, [] {}), std::invalid_argument);
}

TEST_F(RoutineTest, ExceptionInsideARoutineReachesTheCallerAndLosesNoOtherRoutine) {
  int ticks = 0;
  bool go = false;
  auto* owner = NewOwner();
  owner->StartCoroutine([]() -> Routine {
    co_await engine::NextFrame();
    throw std::runtime_error("boom");
  }());
  // Due in the same pass, after the one that throws.
  auto timed = owner->StartCoroutine([](int* t) -> Routine {
    // A wait of zero still suspends until the next frame, which makes this routine due together
    // with the one that throws.
    co_await engine::Wait(0);
    ++*t;
  }(&ticks));
  auto polled = owner->StartCoroutine([](int* t, const bool* g) -> Routine {
    co_await engine::Until([g] { return *g; });
    ++*t;
  }(&ticks, &go));
  // Set before the pass, so the polled routine is due in it too.
  go = true;
  EXPECT_THROW(Frames(1), std::runtime_error);
  // The exception ends the pass before the later two resume; they stay queued, and the next frame
  // runs both, one tick each.
  EXPECT_EQ(ticks, 0);
  Frames(1);
  EXPECT_EQ(ticks, 2);
  EXPECT_FALSE(rt().scheduler().IsRunning(timed));
  EXPECT_FALSE(rt().scheduler().IsRunning(polled));
  EXPECT_EQ(rt().scheduler().count(), 0u);
}

// ---- owning captures ----
// g++ 12 destroys a capture-owning temporary inside a co_await expression twice. Each wait form
// must leave a shared_ptr the routine owns with the right count, whether the routine ends or is
// stopped while it waits (run under ASan, a double destroy reads freed memory).

enum class Form { Wait, Realtime, NextFrame, EndOfFrame, UntilNamed, UntilTemporary, Nested };

// Takes the token by value, so this frame owns a copy and the named predicate another.
Routine NestedUntil(std::shared_ptr<int> token, const bool* go) {
  auto ready = [token, go] { return *go && *token > 0; };
  co_await engine::Until(ready);
  // Comes on top of the increment in HoldToken, which is why the nested form ends at 3.
  ++*token;
}

Routine HoldToken(Form form, std::shared_ptr<int> token, const bool* go) {
  switch (form) {
    case Form::Wait: co_await engine::Wait(0.05); break;
    case Form::Realtime: co_await engine::WaitRealtime(0.05); break;
    case Form::NextFrame: co_await engine::NextFrame(); break;
    case Form::EndOfFrame: co_await engine::EndOfFrame(); break;
    case Form::UntilNamed: {
      // The predicate owns a copy, as one that owns the async load it polls does.
      auto ready = [token, go] { return *go && *token > 0; };
      co_await engine::Until(ready);
      break;
    }
    // Captures the token by reference, so the temporary owns nothing; the token itself lives in
    // this frame, which outlasts the wait.
    case Form::UntilTemporary: co_await engine::Until([&token, go] { return *go && *token > 0; }); break;
    case Form::Nested: co_await NestedUntil(token, go); break;
  }
  ++*token;
}

TEST_F(RoutineTest, EveryWaitFormReleasesAnOwnedCaptureOnce) {
  const std::pair<Form, const char*> forms[] = {
      {Form::Wait, "Wait"},
      {Form::Realtime, "WaitRealtime"},
      {Form::NextFrame, "NextFrame"},
      {Form::EndOfFrame, "EndOfFrame"},
      {Form::UntilNamed, "Until, named predicate owning a copy"},
      {Form::UntilTemporary, "Until, temporary predicate"},
      {Form::Nested, "sub-routine owning a copy, Until inside"},
  };
  for (const auto& [form, name] : forms) {
    // The frame is destroyed in two ways: after the body has finished, or while it is suspended in
    // the wait.
    for (const bool stopEarly : {false, true}) {
      SCOPED_TRACE(std::string(name) + (stopEarly ? ", stopped while waiting" : ", ran to the end"));
      auto token = std::make_shared<int>(1);
      bool go = false;
      auto* owner = NewOwner();
      const auto h = owner->StartCoroutine(HoldToken(form, token, &go));
      ASSERT_TRUE(rt().scheduler().IsRunning(h));
      // The test holds one reference and the routine's frame another; forms with an owning
      // predicate or a nested frame add more.
      EXPECT_GE(token.use_count(), 2) << "the waiting frame holds its copy";
      if (stopEarly) {
        owner->StopCoroutine(h);
        EXPECT_EQ(*token, 1);
      } else {
        // Lets the predicates hold, and 0.1 s is longer than both timed waits of 0.05 s.
        go = true;
        rt().RunFor(0.1);
        EXPECT_FALSE(rt().scheduler().IsRunning(h));
        EXPECT_EQ(*token, form == Form::Nested ? 3 : 2) << "the body ran past its wait";
      }
      // Just the test's own reference may remain. A higher count means a copy was not released, a
      // lower one that a copy was released twice.
      EXPECT_EQ(token.use_count(), 1);
      rt().Destroy(&owner->gameObject());
      Frames(1);
    }
  }
}

template <class P>
concept UntilTakes = requires(P&& p) {
  // Forwarding keeps the value category, so UntilTakes<P> asks about a temporary and
  // UntilTakes<P&> about a named object.
  engine::Until(std::forward<P>(p));
};
struct OwningPredicate {
  std::shared_ptr<int> token;
  bool operator()() const { return token != nullptr; }
};
// Holds a raw pointer and owns nothing, so destroying a copy of it has no effect and a temporary
// may be accepted.
struct PlainPredicate {
  const bool* flag;
  bool operator()() const { return *flag; }
};
// A temporary that owns a capture is refused at compile time: it is the form g++ 12 destroys twice.
static_assert(!UntilTakes<OwningPredicate>);
// A std::function may own whatever it wraps, so a temporary one is refused as well.
static_assert(!UntilTakes<std::function<bool()>>);
// A named predicate is destroyed by its own scope, not as part of the co_await expression.
static_assert(UntilTakes<OwningPredicate&>);
static_assert(UntilTakes<const OwningPredicate&>);
static_assert(UntilTakes<std::function<bool()>&>);
static_assert(UntilTakes<PlainPredicate>);
// An int cannot be called, so it is no predicate at all.
static_assert(!UntilTakes<int>);
// Awaited only where it was made, while the predicate it refers to lives.
template <class A>
concept CoAwaitable = requires(A&& a) {
  std::forward<A>(a).operator co_await();
};
static_assert(CoAwaitable<engine::detail::UntilAwaitable>);
// An awaitable kept in a variable could outlast a temporary predicate, so awaiting it by name does
// not compile.
static_assert(!CoAwaitable<engine::detail::UntilAwaitable&>);

// ---- scheduling ----

Routine Logged(std::vector<std::string>* log, std::string name, engine::detail::WaitAwaiter first,
               engine::detail::WaitAwaiter second) {
  co_await first;
  // Ready as the second wait means there is none, so one function serves routines with one wait
  // and with two.
  if (second.kind != engine::detail::WaitKind::Ready) co_await second;
  log->push_back(name);
}

Routine LoggedUntil(std::vector<std::string>* log, std::string name, const bool* flag, bool* set) {
  co_await engine::Until([flag] { return *flag; });
  // Set as soon as it resumes, so routines started later see the flag in the same pass.
  if (set) *set = true;
  log->push_back(name);
}

TEST_F(RoutineTest, DueRoutinesResumeInStartOrderWhateverTheirWait) {
  const engine::detail::WaitAwaiter none{engine::detail::WaitKind::Ready, 0, {}};
  // 0.1 s is six frames, so the plain waits end in frame 6. The first routine waits one frame
  // less, resumes in frame 5 and then asks for the next frame, which brings it to frame 6 with the
  // others.
  constexpr double kFrame = 1.0 / 60;
  std::vector<std::string> log;
  bool sixth = false, flag = false;
  auto* owner = NewOwner();
  // Suspended last (at frame 5) but started first.
  owner->StartCoroutine(Logged(&log, "next-frame", engine::Wait(0.1 - kFrame), engine::NextFrame()));
  // Started before the routine that sets its flag: sees it only in the next pass.
  owner->StartCoroutine(LoggedUntil(&log, "until-before-setter", &flag, nullptr));
  owner->StartCoroutine(Logged(&log, "wait", engine::Wait(0.1), none));
  owner->StartCoroutine(LoggedUntil(&log, "until-frame-6", &sixth, &flag));
  owner->StartCoroutine(Logged(&log, "realtime", engine::WaitRealtime(0.1), none));
  owner->StartCoroutine(LoggedUntil(&log, "until-after-setter", &flag, nullptr));
  owner->StartCoroutine(Logged(&log, "end-of-frame", engine::Wait(0.1), engine::EndOfFrame()));
  Frames(5);
  EXPECT_THAT(log, ElementsAre());
  // Set between frames 5 and 6, so that frame 6 is the first whose poll finds it true.
  sixth = true;
  Frames(1);
  // Start order holds across the kinds of wait; end-of-frame is last because its phase comes later
  // in the frame. The routine named until-before-setter was polled before the flag was set, so it
  // has to wait for frame 7.
  EXPECT_THAT(log,
              ElementsAre("next-frame", "wait", "until-frame-6", "realtime", "until-after-setter", "end-of-frame"));
  Frames(1);
  EXPECT_THAT(log, ElementsAre("next-frame", "wait", "until-frame-6", "realtime", "until-after-setter", "end-of-frame",
                               "until-before-setter"));
}

Routine WaitAndStamp(double seconds, std::uint64_t* frame, engine::Runtime* rt) {
  co_await engine::Wait(seconds);
  *frame = rt->time().frameCount();
}

TEST_F(RoutineTest, ManyTimersEachWakeInTheFirstFrameAtOrAfterTheirTime) {
  constexpr std::size_t kCount = 300;
  std::vector<std::uint64_t> woke(kCount, 0);
  auto* owner = NewOwner();
  // 37 and 100 share no factor, so every 100 starts cover the values 0 to 99 once in mixed order;
  // 300 starts give each value three times.
  const auto hundredthsOf = [](std::size_t i) { return static_cast<int>((i * 37) % 100); };
  // Wake times out of start order, some equal, some zero (still the next frame).
  for (std::size_t i = 0; i < kCount; ++i) owner->StartCoroutine(WaitAndStamp(hundredthsOf(i) * 0.01, &woke[i], &rt()));
  // The longest wait is 0.99 s, which ends in frame 60, well within this run.
  rt().RunFor(1.05);
  for (std::size_t i = 0; i < kCount; ++i) {
    const int hundredths = hundredthsOf(i);
    // Rounds the frame up in whole numbers: 37 hundredths give (2220 + 99) / 100 = 23, as 0.37 s
    // is 22.2 frames. The lower bound of 1 is for a zero wait, which still takes until the next
    // frame.
    const std::uint64_t expected = std::max<std::uint64_t>(1, static_cast<std::uint64_t>((hundredths * 60 + 99) / 100));
    EXPECT_EQ(woke[i], expected) << "wait of " << hundredths * 0.01 << " s";
  }
  EXPECT_EQ(rt().scheduler().count(), 0u);
}

TEST_F(RoutineTest, StopByHandleAmongManyStopsOnlyThatOne) {
  // A multiple of 12, so the four kinds of wait (i % 4) and the choice of which to keep (i % 3)
  // combine evenly.
  constexpr std::size_t kCount = 1200;
  std::vector<int> ran(kCount, 0);
  std::vector<engine::RoutineHandle> handles;
  bool go = false;
  auto* owner = NewOwner();
  for (std::size_t i = 0; i < kCount; ++i) {
    // Stays valid for the routines because ran is never resized.
    int* r = &ran[i];
    switch (i % 4) {
      case 0:
        handles.push_back(owner->StartCoroutine([](int* count) -> Routine {
          co_await engine::Wait(0.5);
          ++*count;
        }(r)));
        break;
      case 1:
        handles.push_back(owner->StartCoroutine([](int* count) -> Routine {
          co_await engine::NextFrame();
          co_await engine::WaitRealtime(0.5);
          ++*count;
        }(r)));
        break;
      case 2:
        handles.push_back(owner->StartCoroutine([](int* count, const bool* g) -> Routine {
          co_await engine::Until([g] { return *g; });
          ++*count;
        }(r, &go)));
        break;
      default:
        handles.push_back(owner->StartCoroutine([](int* count) -> Routine {
          for (;;) {
            co_await engine::EndOfFrame();
            ++*count;
          }
        }(r)));
    }
  }
  // Lets the second kind move on to its timed wait and the endless kind count, so routines are
  // stopped in the middle of their work.
  Frames(2);
  // Two of every three stopped: enough stale timers that the heaps are rebuilt.
  for (std::size_t i = 0; i < kCount; ++i) {
    if (i % 3 != 0) owner->StopCoroutine(handles[i]);
  }
  owner->StopCoroutine(handles[1]);  // twice is harmless
  EXPECT_EQ(rt().scheduler().count(), kCount / 3);
  for (std::size_t i = 0; i < kCount; ++i) EXPECT_EQ(rt().scheduler().IsRunning(handles[i]), i % 3 == 0) << i;
  // The endless routines have already counted, so later checks compare with this copy and not with
  // zero.
  std::vector<int> before = ran;
  go = true;
  rt().RunFor(1.0);
  for (std::size_t i = 0; i < kCount; ++i) {
    if (i % 3 != 0) {
      EXPECT_EQ(ran[i], before[i]) << "stopped routine " << i << " ran";
    } else if (i % 4 != 3) {
      EXPECT_EQ(ran[i], 1) << i;
      EXPECT_FALSE(rt().scheduler().IsRunning(handles[i])) << i;
    } else {
      EXPECT_GT(ran[i], before[i]) << i;
    }
  }
  // What remains is the endless routines with i % 3 == 0, that is 3, 15, 27 and so on: (300 + 2) /
  // 3 = 100.
  EXPECT_EQ(rt().scheduler().count(), (kCount / 4 + 2) / 3);
}

TEST_F(RoutineTest, ARoutineStoppedByAnEarlierOneInTheSamePassDoesNotResume) {
  int ran = 0;
  engine::RoutineHandle victim;
  auto* owner = NewOwner();
  owner->StartCoroutine([](engine::Scheduler* s, engine::RoutineHandle* v) -> Routine {
    co_await engine::NextFrame();
    // The handle is read through the pointer in the next frame, by which time the assignment below
    // has filled it in; at the start it was still empty.
    s->Stop(*v);
  }(&rt().scheduler(), &victim));
  victim = owner->StartCoroutine([](int* r) -> Routine {
    co_await engine::NextFrame();
    ++*r;
  }(&ran));
  // The second frame shows that the stopped routine was dropped and not just put off.
  Frames(2);
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(rt().scheduler().count(), 0u);
}

}  // namespace
}  // namespace korvadine::test
