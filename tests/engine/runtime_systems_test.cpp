/*
 * Steps a runtime frame by frame and checks who is called, in what order and how often, first for
 * runtime-wide systems and then for components. The recording types append lines to one shared log
 * through gLog, which the fixture points at its own vector. A test therefore sets up its objects,
 * clears the log if setup left entries in it, runs frames and compares the sequence. The later
 * tests count instead: how many components a phase calls, and how many updates arrive. A test that
 * needs a clean runtime midway calls Start() again, and pointers into the previous runtime are of
 * no use after that.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/routine.h"
#include "engine/runtime.h"
#include "engine/types.h"
#include "tests/common/test_runtime.h"

namespace korvadine::test {
namespace {

using engine::ComponentPhase;
using engine::Routine;
using ::testing::ElementsAre;

std::vector<std::string>* gLog = nullptr;  // where the recording systems below write
void Note(const std::string& entry) {
  // With no log set the entry is dropped, so a recorder that is used or destroyed outside a test
  // of the fixture writes nowhere instead of into a dead vector.
  if (gLog) gLog->push_back(entry);
}

// Overrides every phase and records each call.
struct AllPhases final : engine::System {
  // Taking a Runtime& makes GetOrCreate pass in the runtime it was called on. First below has no
  // such constructor and is made without one, so both ways of building a system are covered.
  explicit AllPhases(engine::Runtime& rt) : runtime(&rt) {}
  ~AllPhases() override { Note("AllPhases:destroyed"); }
  void AfterInput() override { Note("sys:AfterInput"); }
  void FixedStep() override { Note("sys:FixedStep"); }
  void AfterUpdate() override { Note("sys:AfterUpdate"); }
  void AfterLateUpdate() override { Note("sys:AfterLateUpdate"); }
  void EndOfFrame() override { Note("sys:EndOfFrame"); }
  engine::Runtime* runtime;
};

// Hooks kept private, as a system that wants no outside caller would: still called.
class First final : public engine::System {
 public:
  ~First() override { Note("First:destroyed"); }

 private:
  // C++ checks access on the type the call is made through, not on the final override, so a call
  // through the base class still lands here.
  void AfterUpdate() override { Note("First:AfterUpdate"); }
};

// Makes another system the first time it runs.
struct Maker final : engine::System {
  explicit Maker(engine::Runtime& rt) : runtime(rt) {}
  ~Maker() override { Note("Maker:destroyed"); }
  void AfterUpdate() override {
    Note("Maker:AfterUpdate");
    // Runs on every pass, but from the second one on GetOrCreate returns the First that exists.
    // The creation happens while the phase is still going through its systems, which is the
    // situation the tests need.
    runtime.GetOrCreate<First>();
  }
  engine::Runtime& runtime;
};

// Prefixes each entry with the object's name, so recorders on several objects can share one log
// and still be told apart.
struct Recorder : engine::Component {
  void Start() override { Note(name() + ":Start"); }
  void FixedUpdate() override { Note(name() + ":FixedUpdate"); }
  void Update() override { Note(name() + ":Update"); }
  void LateUpdate() override { Note(name() + ":LateUpdate"); }
  void OnDestroy() override { Note(name() + ":OnDestroy"); }
};

class RuntimeSystemsTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    gLog = &log;
  }
  void TearDown() override {
    // The base goes first while gLog still points at a live vector, so destructors that run during
    // its teardown can still write. The pointer is cleared before the fixture, and the vector with
    // it, goes away.
    RuntimeTest::TearDown();
    gLog = nullptr;
  }
  std::vector<std::string> log;
};

// Puts one of everything into a single frame: a system, two components, a delayed call, a
// coroutine and a pending destroy. The expected list is the complete order of the frame, so moving
// any phase breaks it.
TEST_F(RuntimeSystemsTest, OneFrameRunsEveryPhaseInItsFixedPlace) {
  rt().time().SetFixedDeltaTime(1.0 / 60);  // exactly one fixed step per frame
  rt().GetOrCreate<AllPhases>();
  // Made before victim, so it comes first within each component phase.
  auto* c = rt().CreateGameObject("c")->AddComponent<Recorder>();
  auto* victim = rt().CreateGameObject("victim")->AddComponent<Recorder>();
  rt().scheduler().Invoke(c, 0, [] { Note("invoke"); });
  // The lambda must not capture anything: the temporary is gone before the coroutine resumes, and
  // a capture would dangle. Its two waits end at different places of the same frame, one after
  // Update and one after the late phases.
  c->StartCoroutine([]() -> Routine {
    co_await engine::NextFrame();
    Note("routine:NextFrame");
    co_await engine::EndOfFrame();
    Note("routine:EndOfFrame");
  }());
  // The destroy is only pending here. Victim still gets Start and all its updates in this frame,
  // and its OnDestroy comes after the end-of-frame coroutines but before the systems' EndOfFrame.
  rt().Destroy(&victim->gameObject());
  log.clear();
  Frames(1);
  EXPECT_THAT(log, ElementsAre("sys:AfterInput", "c:Start", "victim:Start", "c:FixedUpdate", "victim:FixedUpdate",
                               "sys:FixedStep", "c:Update", "victim:Update", "routine:NextFrame", "invoke",
                               "sys:AfterUpdate", "c:LateUpdate", "victim:LateUpdate", "sys:AfterLateUpdate",
                               "routine:EndOfFrame", "victim:OnDestroy", "sys:EndOfFrame"));
}

TEST_F(RuntimeSystemsTest, FixedStepSystemsRunOncePerFixedStepAfterItsFixedUpdates) {
  rt().time().SetFixedDeltaTime(0.02);
  rt().GetOrCreate<AllPhases>();
  rt().CreateGameObject("c")->AddComponent<Recorder>();
  // 0.05 - 2 * 0.02 leaves 0.01, too little for a third step.
  rt().Step(0.05);  // two fixed steps, a remainder carried over
  // The log also holds Start, Update and the other phases, so only the two fixed entries are kept.
  // Their alternation is the point: the system runs after each step's fixed updates, not once
  // after both steps.
  std::vector<std::string> fixed;
  for (const auto& e : log) {
    if (e == "c:FixedUpdate" || e == "sys:FixedStep") fixed.push_back(e);
  }
  EXPECT_THAT(fixed, ElementsAre("c:FixedUpdate", "sys:FixedStep", "c:FixedUpdate", "sys:FixedStep"));
}

TEST_F(RuntimeSystemsTest, SystemsAreFoundByTypeAndMadeOncePerRuntime) {
  // System<T>() only looks up and answers null when there is none; GetOrCreate<T>() is the call
  // that makes one.
  EXPECT_EQ(rt().System<AllPhases>(), nullptr);
  AllPhases& made = rt().GetOrCreate<AllPhases>();
  EXPECT_EQ(made.runtime, &rt()) << "a system that takes a runtime is made from the one asked";
  EXPECT_EQ(&rt().GetOrCreate<AllPhases>(), &made);
  EXPECT_EQ(rt().System<AllPhases>(), &made);
  EXPECT_EQ(rt().System<First>(), nullptr);
  log.clear();
  Frames(1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "sys:AfterUpdate"), 1) << "made twice or run twice";

  // Replaces the runtime, so `made` must not be used from here on.
  Start();
  EXPECT_EQ(rt().System<AllPhases>(), nullptr) << "a fresh runtime starts without systems";
}

TEST_F(RuntimeSystemsTest, APhaseRunsSystemsInCreationOrderAndOneMadeDuringItJoinsNextTime) {
  rt().GetOrCreate<Maker>();
  // First is made during this frame's AfterUpdate but is not called in it; its first call comes in
  // the next frame, after Maker, because it was made later.
  Frames(1);
  EXPECT_THAT(log, ElementsAre("Maker:AfterUpdate"));
  ASSERT_NE(rt().System<First>(), nullptr);
  log.clear();
  Frames(1);
  EXPECT_THAT(log, ElementsAre("Maker:AfterUpdate", "First:AfterUpdate"));
}

TEST_F(RuntimeSystemsTest, SystemsDieWithTheRuntimeNewestFirst) {
  rt().GetOrCreate<AllPhases>();
  rt().GetOrCreate<Maker>();
  Frames(1);  // Maker makes First
  log.clear();
  // Runs while gLog is still set, so the destructors are recorded. The order is the reverse of
  // creation (AllPhases, Maker, First), which means the systems made before a given one are still
  // alive while it is destroyed.
  Stop();
  EXPECT_THAT(log, ElementsAre("First:destroyed", "Maker:destroyed", "AllPhases:destroyed"));
}

TEST_F(RuntimeSystemsTest, NonFiniteAndNegativeTimesAreRefusedAndLeaveTheClockAlone) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  engine::GameObject* go = nullptr;
  struct Case {
    const char* what;
    // Takes the runtime and the object as arguments because both are made anew for each case,
    // after this table has been built.
    std::function<void(engine::Runtime&, engine::GameObject*)> call;
  };
  // The RunUntil row has a condition that never turns true, so if its infinite limit were accepted
  // the call would not come back.
  const Case cases[] = {
      {"Step(+inf)", [&](auto& r, auto*) { r.Step(kInf); }},
      {"Step(-inf)", [&](auto& r, auto*) { r.Step(-kInf); }},
      {"Step(NaN)", [&](auto& r, auto*) { r.Step(kNaN); }},
      {"Step(-1)", [](auto& r, auto*) { r.Step(-1); }},
      {"RunFor(+inf)", [&](auto& r, auto*) { r.RunFor(kInf); }},
      {"RunFor(NaN)", [&](auto& r, auto*) { r.RunFor(kNaN); }},
      {"RunUntil(never, +inf)", [&](auto& r, auto*) { r.RunUntil([] { return false; }, kInf); }},
      {"SetTimeScale(+inf)", [&](auto& r, auto*) { r.time().SetTimeScale(kInf); }},
      {"SetTimeScale(NaN)", [&](auto& r, auto*) { r.time().SetTimeScale(kNaN); }},
      {"SetFixedDeltaTime(+inf)", [&](auto& r, auto*) { r.time().SetFixedDeltaTime(kInf); }},
      {"SetFixedDeltaTime(0)", [](auto& r, auto*) { r.time().SetFixedDeltaTime(0); }},
      {"Destroy(object, +inf)", [&](auto& r, auto* o) { r.Destroy(o, kInf); }},
      {"Destroy(object, NaN)", [&](auto& r, auto* o) { r.Destroy(o, kNaN); }},
      {"Step(10) at time scale 1e308",
       [](auto& r, auto*) {
         // This call is valid, since 1e308 is finite. The refusal has to come from Step, where 10
         // * 1e308 passes the largest double (about 1.8e308) and becomes infinite.
         r.time().SetTimeScale(1e308);
         r.Step(10);  // the scaled step overflows
       }},
  };
  for (const Case& c : cases) {
    Start();
    go = rt().CreateGameObject("Target");
    EXPECT_THROW(c.call(rt(), go), std::invalid_argument) << c.what;
    // Still zero, so the bad value was refused before the frame was counted.
    EXPECT_EQ(rt().time().frameCount(), 0u) << c.what;
    EXPECT_TRUE(std::isfinite(rt().time().timeScale())) << c.what;
    // Needed for the last case, which leaves the accepted scale of 1e308 behind; the next frame
    // would otherwise advance by an enormous scaled step.
    rt().time().SetTimeScale(1);
    Frames(1);
    EXPECT_EQ(rt().time().frameCount(), 1u) << c.what << ": the runtime still steps";
    // Matters for the two Destroy rows: after a full frame the object is still there, so the
    // refused call left no pending destroy.
    EXPECT_EQ(rt().Find("Target"), go) << c.what << ": nothing was scheduled";
  }
}

TEST(RuntimeConfigTest, AFrameStepThatCannotAdvanceTimeIsRefused) {
  TempDir data;
  // NaN is listed because it compares false with everything, so a plain `step <= 0` check would
  // let it through.
  for (double step : {0.0, -1.0, std::numeric_limits<double>::infinity(), std::nan("")}) {
    engine::RuntimeConfig config;
    config.dataFolder = data.path();
    config.logToConsole = false;
    config.frameStep = step;
    // The constructor itself throws, so no runtime with such a step ever exists.
    EXPECT_THROW(engine::Runtime{config}, std::invalid_argument) << step;
  }
}

// ---- components are called only in the phases their type overrides ----

struct UpdateOnly : engine::Component {
  int updates = 0;
  void Update() override { ++updates; }
};
struct NoHooks : engine::Component {};
// Both hooks add to one counter, so a frame with one fixed step adds two.
struct LateAndFixed : engine::Component {
  int calls = 0;
  void LateUpdate() override { ++calls; }
  void FixedUpdate() override { ++calls; }
};
// The override cannot be named from outside the class, yet the runtime still has to notice it.
class PrivateUpdate : public engine::Component {
 public:
  int updates = 0;

 private:
  void Update() override { ++updates; }
};
// Declares no hook of its own; the override sits in the base and has to count for this type too.
struct InheritsUpdate : UpdateOnly {};
struct Pauses : engine::Component {
  void OnApplicationPause(bool) override {}
};

// Adds one component of each type to a fresh runtime and reads how many components each phase
// would call. The flags in a row say which of the four phases should count it.
TEST_F(RuntimeSystemsTest, ComponentsJoinOnlyThePhasesTheirTypeOverrides) {
  struct Case {
    const char* type;
    std::function<engine::Component*(engine::GameObject*)> add;
    bool fixed, update, late, pause;
  };
  // The lambdas are generic, so the type of `o` is dependent and AddComponent<...> needs the
  // `template` keyword in front.
  const Case cases[] = {
      {"UpdateOnly", [](auto* o) { return o->template AddComponent<UpdateOnly>(); }, false, true, false, false},
      {"NoHooks", [](auto* o) { return o->template AddComponent<NoHooks>(); }, false, false, false, false},
      {"LateAndFixed", [](auto* o) { return o->template AddComponent<LateAndFixed>(); }, true, false, true, false},
      {"PrivateUpdate", [](auto* o) { return o->template AddComponent<PrivateUpdate>(); }, false, true, false, false},
      {"InheritsUpdate", [](auto* o) { return o->template AddComponent<InheritsUpdate>(); }, false, true, false, false},
      {"Pauses", [](auto* o) { return o->template AddComponent<Pauses>(); }, false, false, false, true},
      // Made without its type in view: every phase, so nothing that overrides is ever missed.
      {"NoHooks made elsewhere",
       [](auto* o) { return o->AddComponent(std::unique_ptr<engine::Component>(new NoHooks)); }, true, true, true,
       true},
      {"UpdateOnly from the type registry",
       [](auto* o) {
         // Unlike the unique_ptr row above, the component comes from a factory registered with its
         // concrete type, so it joins only the Update phase although the caller sees just a base
         // pointer.
         const engine::TypeInfo* info = engine::TypeRegistry::Get().Find("RuntimeSystemsUpdateOnly");
         return o->AddComponent(info->newComponent());
       },
       false, true, false, false},
  };
  // Must come before the loop: the registry row looks the name up when its lambda runs and uses
  // the result without a null check.
  engine::TypeRegistry::Get().Component<UpdateOnly>("RuntimeSystemsUpdateOnly");
  for (const Case& c : cases) {
    Start();
    engine::Component* added = c.add(rt().CreateGameObject(c.type));
    EXPECT_EQ(rt().ComponentsCalledIn(ComponentPhase::FixedUpdate), c.fixed ? 1u : 0u) << c.type;
    EXPECT_EQ(rt().ComponentsCalledIn(ComponentPhase::Update), c.update ? 1u : 0u) << c.type;
    EXPECT_EQ(rt().ComponentsCalledIn(ComponentPhase::LateUpdate), c.late ? 1u : 0u) << c.type;
    EXPECT_EQ(rt().ComponentsCalledIn(ComponentPhase::ApplicationPause), c.pause ? 1u : 0u) << c.type;
    // Destroys only the component, not its object, and takes effect within the next frame.
    rt().Destroy(added);
    Frames(1);
    // Goes through all phases, including those without a column in the table, so no list may keep
    // an entry for the dead component.
    for (std::size_t p = 0; p < engine::kComponentPhaseCount; ++p) {
      EXPECT_EQ(rt().ComponentsCalledIn(static_cast<ComponentPhase>(p)), 0u) << c.type << ": left after destroy";
    }
  }
}

TEST_F(RuntimeSystemsTest, OverridesReachedOnlyThroughABaseOrOutOfViewAreStillCalled) {
  // One fixed step per frame, so three frames give LateAndFixed three fixed and three late calls,
  // the 6 expected below.
  rt().time().SetFixedDeltaTime(1.0 / 60);
  auto* inherits = rt().CreateGameObject("A")->AddComponent<InheritsUpdate>();
  auto* hidden = rt().CreateGameObject("B")->AddComponent<PrivateUpdate>();
  auto* both = rt().CreateGameObject("C")->AddComponent<LateAndFixed>();
  rt().CreateGameObject("D")->AddComponent<NoHooks>();
  Frames(3);
  EXPECT_EQ(inherits->updates, 3);
  EXPECT_EQ(hidden->updates, 3);
  EXPECT_EQ(both->calls, 6);
}

}  // namespace
}  // namespace korvadine::test
