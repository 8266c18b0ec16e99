/*
 * Pins down the order in which the runtime calls component callbacks, and when objects become
 * active, findable or destroyed. Probes append entries such as "a:Awake" to one list, the test
 * runs frames or changes activity, and the whole list is compared, so a missing, extra or
 * reordered call fails. Many tests clear the list after setup to look only at what follows. The
 * remaining tests cover lookups, per-runtime singletons and the layer range.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/loader_access.h"
#include "engine/runtime.h"
#include "tests/common/test_runtime.h"
#include "tests/engine/probe.h"

namespace korvadine::test {
namespace {

using engine::GameObject;
using engine::Ref;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class LifecycleTest : public RuntimeTest {
 protected:
  // Probes get its address, so entries from different objects land in one list in the order they
  // were called.
  std::vector<std::string> calls;
};

TEST_F(LifecycleTest, AddComponentAwakesAtOnceAndStartsBeforeFirstUpdate) {
  GameObject* go = rt().CreateGameObject("A");
  go->AddComponent<Probe>(&calls, "a");
  // Both calls happen inside AddComponent, before any frame has run.
  EXPECT_THAT(calls, ElementsAre("a:Awake", "a:OnEnable"));
  calls.clear();
  Frames(2);
  // Two frames but one Start: it belongs to the component's first frame, not to each frame.
  EXPECT_THAT(calls, ElementsAre("a:Start", "a:Update", "a:LateUpdate", "a:Update", "a:LateUpdate"));
}

TEST_F(LifecycleTest, HeldTreeActivatesParentBeforeChildren) {
  using Loader = engine::detail::LoaderAccess;
  GameObject* root = Loader::NewHeldObject(rt(), "Root", nullptr, nullptr);
  GameObject* child = Loader::NewHeldObject(rt(), "Child", &root->transform(), nullptr);
  GameObject* grandChild = Loader::NewHeldObject(rt(), "GrandChild", &child->transform(), nullptr);
  // Components are added to the child before the root on purpose, so the expected order can only
  // come from the tree and not from the order of adding.
  child->AddComponent<Probe>(&calls, "child");
  root->AddComponent<Probe>(&calls, "root1");
  root->AddComponent<Probe>(&calls, "root2");
  grandChild->AddComponent<Probe>(&calls, "grand");
  EXPECT_THAT(calls, IsEmpty()) << "callbacks are held while the tree is built";
  Loader::FinishInstantiate(rt(), root);
  // Each component gets Awake and OnEnable together before the next one is touched: components of
  // one object in the order added, then its descendants.
  EXPECT_THAT(calls, ElementsAre("root1:Awake", "root1:OnEnable", "root2:Awake", "root2:OnEnable", "child:Awake",
                                 "child:OnEnable", "grand:Awake", "grand:OnEnable"));
}

TEST_F(LifecycleTest, InactiveObjectDefersAwakeUntilActivated) {
  GameObject* go = rt().CreateGameObject("A");
  // Must come before AddComponent, which on an active object would call Awake at once.
  go->SetActive(false);
  go->AddComponent<Probe>(&calls, "a");
  Frames(1);
  EXPECT_THAT(calls, IsEmpty());
  go->SetActive(true);
  EXPECT_THAT(calls, ElementsAre("a:Awake", "a:OnEnable"));
  calls.clear();
  // Switched off and on before any active frame, so Start is still owed when the next frame runs.
  go->SetActive(false);
  go->SetActive(true);
  Frames(1);
  EXPECT_THAT(calls, ElementsAre("a:OnDisable", "a:OnEnable", "a:Start", "a:Update", "a:LateUpdate"))
      << "reactivation runs OnEnable only; Start still runs once, before the first Update";
}

TEST_F(LifecycleTest, DeactivatingParentDisablesChildrenAndStopsTheirUpdates) {
  GameObject* parent = rt().CreateGameObject("P");
  GameObject* child = rt().CreateGameObject("C", &parent->transform());
  child->AddComponent<Probe>(&calls, "c");
  Frames(1);
  calls.clear();
  parent->SetActive(false);
  // The parent's state changes only the child's effective activity. Its own flag stays set, ready
  // for the parent's return.
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  Frames(2);
  // One OnDisable and nothing from the two frames after it.
  EXPECT_THAT(calls, ElementsAre("c:OnDisable"));
}

TEST_F(LifecycleTest, DisabledBehaviourGetsNoUpdateAndReEnableCallsOnEnable) {
  GameObject* go = rt().CreateGameObject("A");
  auto* p = go->AddComponent<Probe>(&calls, "a");
  Frames(1);
  calls.clear();
  p->SetEnabled(false);
  Frames(1);
  p->SetEnabled(true);
  Frames(1);
  // The frame run while disabled leaves no entry, and Start does not come again after re-enabling.
  EXPECT_THAT(calls, ElementsAre("a:OnDisable", "a:OnEnable", "a:Update", "a:LateUpdate"));
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
  GameObject* go = rt().CreateGameObject("A");
  auto* adder = go->AddComponent<Probe>(&calls, "adder");
  adder->onUpdate = [&](Probe& self) {
    self.onUpdate = nullptr;
    self.gameObject().AddComponent<Probe>(&calls, "late");
  };
  Frames(1);
  // The new component wakes in the middle of the adder's Update but gets no Start, Update or
  // LateUpdate in this frame, although the LateUpdate pass was still to come.
  EXPECT_THAT(calls, ElementsAre("adder:Awake", "adder:OnEnable", "adder:Start", "adder:Update", "late:Awake",
                                 "late:OnEnable", "adder:LateUpdate"));
  calls.clear();
  Frames(1);
  // The pending Start runs ahead of the whole Update pass, so it precedes even the older
  // component's Update.
  EXPECT_THAT(calls, ElementsAre("late:Start", "adder:Update", "late:Update", "adder:LateUpdate", "late:LateUpdate"));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrame) {
  GameObject* go = rt().CreateGameObject("Victim");
  GameObject* child = rt().CreateGameObject("Kid", &go->transform());
  // The kid's probe is added before the victim's, which explains why its updates come first below,
  // while teardown goes from parent to child.
  child->AddComponent<Probe>(&calls, "kid");
  go->AddComponent<Probe>(&calls, "victim");
  Ref<GameObject> ref(go);
  Ref<Probe> kidProbe(child->GetComponent<Probe>());
  Frames(1);
  calls.clear();

  // Created without a list, so this probe's own callbacks do not appear in calls.
  auto* killer = rt().CreateGameObject("Killer")->AddComponent<Probe>();
  bool seenDuringFrame = false;
  killer->onUpdate = [&](Probe&) {
    engine::Destroy(go);
    // Sampled right after Destroy: the object must still be findable and its reference still valid
    // until the frame ends.
    seenDuringFrame = rt().Find("Victim") != nullptr && ref;
  };
  Frames(1);
  EXPECT_TRUE(seenDuringFrame);
  EXPECT_FALSE(ref);
  // Destroying the parent also ends references to components on its children.
  EXPECT_FALSE(kidProbe);
  EXPECT_EQ(rt().Find("Victim"), nullptr);
  // This frame's updates still ran; then OnDisable for the whole tree before any OnDestroy.
  EXPECT_THAT(calls, ElementsAre("kid:Update", "victim:Update", "kid:LateUpdate", "victim:LateUpdate",
                                 "victim:OnDisable", "kid:OnDisable", "victim:OnDestroy", "kid:OnDestroy"));
}

TEST_F(LifecycleTest, DestroyWithDelayWaitsInGameTime) {
  GameObject* go = rt().CreateGameObject("A");
  Ref<GameObject> ref(go);
  rt().Destroy(go, 1.0);
  // 0.9 is short of the 1.0 delay, and the 0.2 that follows brings the total to 1.1, so neither
  // check depends on a frame landing exactly on the deadline.
  rt().RunFor(0.9);
  EXPECT_TRUE(ref);
  rt().RunFor(0.2);
  EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesTheObject) {
  GameObject* go = rt().CreateGameObject("A");
  auto* p = go->AddComponent<Probe>(&calls, "a");
  Ref<Probe> ref(p);
  Frames(1);
  calls.clear();
  rt().Destroy(p);
  Frames(1);
  EXPECT_FALSE(ref);
  EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
  // The component still gets its updates in the frame it was destroyed in, and only then OnDisable
  // and OnDestroy.
  EXPECT_THAT(calls, ElementsAre("a:Update", "a:LateUpdate", "a:OnDisable", "a:OnDestroy"));
  // A transform cannot be destroyed on its own, so the call is refused at once with an exception.
  EXPECT_THROW(rt().Destroy(&go->transform()), std::logic_error);
}

TEST_F(LifecycleTest, RuntimeTeardownDestroysEverything) {
  rt().CreateGameObject("A")->AddComponent<Probe>(&calls, "a");
  Frames(1);
  calls.clear();
  // Stopping the runtime gives live components the same OnDisable and OnDestroy pair as an
  // explicit Destroy.
  Stop();
  EXPECT_THAT(calls, ElementsAre("a:OnDisable", "a:OnDestroy"));
}

TEST_F(LifecycleTest, ApplicationPauseReachesAwakeComponents) {
  struct Pausable : engine::Component {
    std::vector<bool> seen;
    void OnApplicationPause(bool p) override { seen.push_back(p); }
  };
  auto* p = rt().CreateGameObject("A")->AddComponent<Pausable>();
  rt().SetApplicationPaused(true);
  rt().SetApplicationPaused(false);
  EXPECT_THAT(p->seen, ElementsAre(true, false));
}

// Looks for one deep object while its parent is inactive, then again once it is active. Lookups on
// the runtime and for components skip inactive objects unless passed true, whereas the transform's
// path search finds them anyway.
TEST_F(LifecycleTest, LookupsFollowActivityRules) {
  GameObject* root = rt().CreateGameObject("Root");
  GameObject* hidden = rt().CreateGameObject("Hidden", &root->transform());
  GameObject* deep = rt().CreateGameObject("Deep", &hidden->transform());
  deep->SetTag("Enemy");
  deep->AddComponent<Probe>();
  // Deep's own flag is untouched; it becomes inactive only through its parent.
  hidden->SetActive(false);

  EXPECT_EQ(rt().Find("Deep"), nullptr) << "global find sees active objects only";
  EXPECT_EQ(rt().FindWithTag("Enemy"), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Probe>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Probe>(true), deep->GetComponent<Probe>());
  EXPECT_EQ(root->transform().Find("Hidden/Deep"), &deep->transform()) << "descendant search includes inactive";
  EXPECT_EQ(rt().FindObjectOfType<Probe>(), nullptr);
  EXPECT_EQ(rt().FindObjectOfType<Probe>(true), deep->GetComponent<Probe>());

  hidden->SetActive(true);
  EXPECT_EQ(rt().Find("Deep"), deep);
  EXPECT_EQ(rt().Find("Root/Hidden/Deep"), deep);
  EXPECT_EQ(rt().FindWithTag("Enemy"), deep);
  // The upward search begins at the object itself, not at its parent.
  EXPECT_EQ(deep->GetComponentInParent<Probe>(), deep->GetComponent<Probe>());
  EXPECT_EQ(hidden->transform().root().gameObject().name(), "Root");
  EXPECT_THAT(rt().FindGameObjectsWithTag("Enemy"), ElementsAre(deep));
}

struct Counter {
  int value = 0;
};

TEST_F(LifecycleTest, PlainSingletonsArePerRuntime) {
  rt().Singleton<Counter>().value = 5;
  EXPECT_EQ(rt().Singleton<Counter>().value, 5);
  EXPECT_EQ(&engine::Runtime::Current(), &rt());
  // Replaces the runtime, so rt() has to be asked again afterwards and the 5 stored above is gone.
  Start();
  EXPECT_EQ(rt().Singleton<Counter>().value, 0) << "a fresh runtime starts with fresh singletons";
}

TEST_F(LifecycleTest, LayerMustBeInRange) {
  GameObject* go = rt().CreateGameObject("A");
  // 31 is the highest layer accepted; 32 and -1 fall just outside the range and throw.
  go->SetLayer(31);
  EXPECT_EQ(go->layer(), 31);
  EXPECT_THROW(go->SetLayer(32), std::invalid_argument);
  EXPECT_THROW(go->SetLayer(-1), std::invalid_argument);
}

}  // namespace
}  // namespace korvadine::test
