/*
 * Drives a live runtime frame by frame and checks scene loading, timing, input, random numbers and
 * global object lookup. Scenes come from small JSON files written during set-up, and a probe
 * component logs its callbacks into a tally kept by the runtime, so a test can compare the order
 * of teardown and wake-up. Requests such as loading a scene or destroying an object take effect
 * only when a frame is run, so the checks stand on both sides of a Frames call. The lookup tests
 * change names, tags, activation or sibling order and then ask the same questions again.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/runtime.h"
#include "engine/types.h"
#include "engine/ui/camera.h"
#include "tests/common/test_runtime.h"
#include "tests/engine/probe.h"

namespace korvadine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Counts its own lifecycle into a per-runtime tally so scene objects built from files report.
struct Tally {
  std::vector<std::string> calls;
};
class SceneProbe : public engine::Component {
 public:
  void Awake() override { runtime().Singleton<Tally>().calls.push_back(name() + ":Awake"); }
  void OnDestroy() override { runtime().Singleton<Tally>().calls.push_back(name() + ":OnDestroy"); }
};

// The files name their component type as a string, so SceneProbe has to be registered under that
// same string before a scene is loaded. MatchRoot is the one object in Match that carries a probe;
// Child and Second therefore leave no lines in the tally.
class SceneTest : public RuntimeTest {
 protected:
  void SetUp() override {
    engine::TypeRegistry::Get().Component<SceneProbe>("SceneProbe");
    content_.Write("scenes/Menu.scene.json",
                   R"({"objects": [{"name": "MenuRoot", "components": [{"type": "SceneProbe"}]}]})");
    content_.Write("scenes/Match.scene.json",
                   R"({"objects": [{"name": "MatchRoot", "components": [{"type": "SceneProbe"}],
                                    "children": [{"name": "Child"}]},
                                   {"name": "Second"}]})");
    RuntimeTest::SetUp();
  }
  std::vector<std::string>& calls() { return rt().Singleton<Tally>().calls; }
};

// LoadScene records a request and the swap comes with the end of the frame, which is why the scene
// name is still empty right after the call.
TEST_F(SceneTest, LoadReplacesTheSceneAtTheEndOfTheFrameAndKeepsPersistentObjects) {
  rt().LoadScene("Menu");
  EXPECT_EQ(rt().activeScene().name(), "") << "nothing changes before the frame ends";
  Frames(1);
  ASSERT_EQ(rt().activeScene().name(), "Menu");
  // A Ref turns false once its object is destroyed, so it can be tested after the swap, when a raw
  // pointer would dangle.
  engine::Ref<engine::GameObject> menuRoot(rt().Find("MenuRoot"));
  ASSERT_TRUE(menuRoot);

  engine::GameObject* keeper = rt().CreateGameObject("Keeper");
  keeper->AddComponent<SceneProbe>();
  rt().DontDestroyOnLoad(keeper);
  std::vector<std::string> loaded;
  // Added after Menu is already in, so the one load it hears in the checks below is Match.
  rt().sceneLoaded.Add([&](const std::string& n) { loaded.push_back(n); });

  rt().LoadScene("Match");
  Frames(1);
  EXPECT_EQ(rt().activeScene().name(), "Match");
  EXPECT_FALSE(menuRoot) << "objects of the old scene are gone";
  EXPECT_EQ(rt().Find("Keeper"), keeper);
  EXPECT_NE(rt().Find("MatchRoot/Child"), nullptr);
  // MatchRoot and Second. Child is not a root, and Keeper belongs to the persistent scene.
  EXPECT_EQ(rt().activeScene().roots().size(), 2u);
  EXPECT_THAT(loaded, ElementsAre("Match"));
  // The order matters: the old scene is torn down before the new one wakes. Keeper shows up with
  // an Awake and no OnDestroy because it was kept across the load.
  EXPECT_THAT(calls(), ElementsAre("MenuRoot:Awake", "Keeper:Awake", "MenuRoot:OnDestroy", "MatchRoot:Awake"));

  engine::Ref<engine::GameObject> matchRoot(rt().Find("MatchRoot"));
  rt().ReloadActiveScene();
  Frames(1);
  EXPECT_FALSE(matchRoot) << "a reload builds fresh objects";
  EXPECT_NE(rt().Find("MatchRoot"), nullptr);
}

// A listener added with an owner is dropped when that owner is destroyed. Three owners are
// compared: one that persists, one that leaves with its scene, and one destroyed before the load.
TEST_F(SceneTest, SceneLoadedListenersEndWithTheirOwnerAndOnesAddedDuringALoadWaitForTheNext) {
  rt().LoadScene("Menu");
  Frames(1);
  engine::GameObject* keeper = rt().CreateGameObject("Keeper");
  rt().DontDestroyOnLoad(keeper);
  engine::GameObject* leftBehind = rt().CreateGameObject("LeftBehind");
  engine::GameObject* destroyed = rt().CreateGameObject("Destroyed");
  std::vector<std::string> heard;
  bool addedLate = false;
  // On its first call this listener adds a second one while the event is still being delivered.
  // The addedLate flag keeps the next load from adding a third.
  rt().sceneLoaded.Add(*keeper, [&](const std::string& n) {
    heard.push_back("keeper:" + n);
    if (addedLate) return;
    addedLate = true;
    rt().sceneLoaded.Add(*keeper, [&](const std::string& m) { heard.push_back("late:" + m); });
  });
  // Its owner goes with the scene being left, before the new one is in.
  rt().sceneLoaded.Add(*leftBehind, [&](const std::string& n) { heard.push_back("left behind:" + n); });
  rt().sceneLoaded.Add(*destroyed, [&](const std::string& n) { heard.push_back("destroyed:" + n); });
  // The destruction is carried out by the frame that follows, so this owner is already gone when
  // Match is requested.
  rt().Destroy(destroyed);
  Frames(1);

  rt().LoadScene("Match");
  Frames(1);
  EXPECT_THAT(heard, ElementsAre("keeper:Match"));
  // The count covers the keeper's first listener and the late one; those of the two dead owners
  // are no longer included.
  EXPECT_EQ(rt().sceneLoaded.size(), 2u) << "only the keeper's two would run";
  rt().LoadScene("Menu");
  Frames(1);
  // The late listener missed Match, the load during which it was added, and hears Menu after the
  // older listener.
  EXPECT_THAT(heard, ElementsAre("keeper:Match", "keeper:Menu", "late:Menu"));
}

// The error comes out of the call itself, with no frame run, for both the plain and the
// asynchronous load.
TEST_F(SceneTest, UnknownSceneIsAnErrorNamingIt) {
  try {
    rt().LoadScene("Nowhere");
    FAIL() << "expected an error";
  } catch (const engine::SceneError& e) {
    EXPECT_THAT(e.what(), HasSubstr("'Nowhere'"));
  }
  EXPECT_THROW(rt().LoadSceneAsync("Nowhere"), engine::SceneError);
}

// Progress grows by 0.3 a frame and stops at 0.9 while activation is held back: 0.3, 0.6, 0.9,
// then 0.9 twice more. ElementsAre compares these floats exactly, so a different way of adding
// them up could fail here by a rounding step.
TEST_F(SceneTest, AsyncLoadRisesToNinetyPercentAndWaitsForActivation) {
  auto op = rt().LoadSceneAsync("Match");
  op->allowSceneActivation = false;
  std::vector<float> progress;
  for (int i = 0; i < 5; ++i) {
    Frames(1);
    progress.push_back(op->progress());
  }
  EXPECT_THAT(progress, ElementsAre(0.3f, 0.6f, 0.9f, 0.9f, 0.9f));
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(rt().activeScene().name(), "");
  op->allowSceneActivation = true;
  // One frame is enough to finish once activation is allowed, because the load was already waiting
  // at 0.9.
  Frames(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(rt().activeScene().name(), "Match");
  EXPECT_NE(rt().Find("MatchRoot"), nullptr);
}

// Fifty steps in one second mean a fixed step of 0.02 s. RunFor counts unscaled time, so at scale
// 0.5 another second brings 0.5 s of game time, or 25 steps, and the total reaches 75.
TEST_F(SceneTest, FixedStepsFollowScaledTime) {
  struct Fixed : engine::Component {
    int steps = 0;
    void FixedUpdate() override { ++steps; }
  };
  auto* f = rt().CreateGameObject("F")->AddComponent<Fixed>();
  rt().RunFor(1.0);
  EXPECT_EQ(f->steps, 50);
  rt().time().SetTimeScale(0.5);
  rt().RunFor(1.0);
  EXPECT_EQ(f->steps, 75);
  EXPECT_THROW(rt().time().SetTimeScale(-1), std::invalid_argument);
}

// Two frames run before the key is pressed, so the press is first seen in frame 3. Frames 4 and 5
// run as well and must not report it again.
TEST_F(SceneTest, KeysGoDownForExactlyOneFrame) {
  struct Watcher : engine::Component {
    std::vector<std::uint64_t> escapes;
    void Update() override {
      if (runtime().input().GetKeyDown(engine::Key::Escape)) escapes.push_back(runtime().time().frameCount());
    }
  };
  auto* w = rt().CreateGameObject("W")->AddComponent<Watcher>();
  Frames(2);
  rt().input().PressKey(engine::Key::Escape);
  Frames(3);
  EXPECT_THAT(w->escapes, ElementsAre(3u));
}

TEST_F(SceneTest, SameSeedSameRandomSequence) {
  // Mixes integer and float draws so both kinds are covered by the comparison. The float is scaled
  // by 1000 and cut to an integer to fit the same vector; 2.345 would become 2345.
  auto draw = [&] {
    std::vector<int> out;
    for (int i = 0; i < 5; ++i) out.push_back(rt().random().Range(0, 1000));
    out.push_back(static_cast<int>(rt().random().Range(2.0f, 3.0f) * 1000));
    return out;
  };
  const auto first = draw();
  // Starting again resets the generator, so the same calls in the same order must give the same
  // values.
  Start();
  EXPECT_EQ(draw(), first);
  for (int i = 0; i < 100; ++i) {
    // The upper bound of the integer range is left out, so 5 may never appear. When both bounds
    // are equal, as below, that value is returned rather than an error raised.
    const int v = rt().random().Range(3, 5);
    EXPECT_TRUE(v == 3 || v == 4);
  }
  EXPECT_EQ(rt().random().Range(5, 5), 5);
  const std::vector<std::string> names{"a", "b"};
  EXPECT_THAT(names, ::testing::Contains(rt().random().Pick(names)));
  EXPECT_THROW(rt().random().Pick(std::vector<int>{}), std::invalid_argument);
}

// ---- global finds ----

class FindTest : public RuntimeTest {};

TEST_F(FindTest, FindsFollowRenameRetagDeactivationAndDestroy) {
  engine::GameObject* root = rt().CreateGameObject("Root");
  engine::GameObject* go = rt().CreateGameObject("Scout", &root->transform());
  go->SetTag("Enemy");
  go->AddComponent<Probe>();
  // Each case is one change plus the answers expected after it. A null name means the object must
  // not be found by name, path or type.
  struct Case {
    const char* change;
    std::function<void(engine::GameObject*)> apply;
    const char* name;  // the name it should be found by, or null for not found by any
    bool byTag;
  };
  // The changes build on one another, since every case is applied to the same object as the one
  // before left it. Reordering or removing a row changes what the later rows start from.
  const Case cases[] = {
      {"nothing", [](auto*) {}, "Scout", true},
      {"renamed", [](auto* o) { o->SetName("Sniper"); }, "Sniper", true},
      {"renamed back", [](auto* o) { o->SetName("Scout"); }, "Scout", true},
      {"retagged", [](auto* o) { o->SetTag("Friend"); }, "Scout", false},
      {"tagged again", [](auto* o) { o->SetTag("Enemy"); }, "Scout", true},
      {"deactivated", [](auto* o) { o->SetActive(false); }, nullptr, false},
      {"reactivated", [](auto* o) { o->SetActive(true); }, "Scout", true},
      {"parent deactivated", [](auto* o) { o->transform().parent()->gameObject().SetActive(false); }, nullptr, false},
      {"parent reactivated", [](auto* o) { o->transform().parent()->gameObject().SetActive(true); }, "Scout", true},
  };
  for (const Case& c : cases) {
    c.apply(go);
    SCOPED_TRACE(c.change);
    // After "renamed" the expected name is Sniper, so Scout and Root/Scout must both give null
    // while Sniper gives the object. A path has to follow the rename just as a bare name does.
    EXPECT_EQ(rt().Find("Scout"), c.name && std::string(c.name) == "Scout" ? go : nullptr);
    EXPECT_EQ(rt().Find("Sniper"), c.name && std::string(c.name) == "Sniper" ? go : nullptr);
    EXPECT_EQ(rt().Find("Root/Scout"), c.name && std::string(c.name) == "Scout" ? go : nullptr);
    EXPECT_EQ(rt().FindWithTag("Enemy"), c.byTag ? go : nullptr);
    EXPECT_EQ(rt().FindGameObjectsWithTag("Enemy").size(), c.byTag ? 1u : 0u);
    // Lookup by type depends on activation alone, so it goes by whether a name is expected and
    // ignores which name it is.
    EXPECT_EQ(rt().FindObjectOfType<Probe>(), c.name ? go->GetComponent<Probe>() : nullptr);
  }
  rt().Destroy(go);
  EXPECT_EQ(rt().Find("Scout"), go) << "destroy waits for the end of the frame";
  Frames(1);
  EXPECT_EQ(rt().Find("Scout"), nullptr);
  EXPECT_EQ(rt().FindWithTag("Enemy"), nullptr);
  EXPECT_EQ(rt().FindObjectOfType<Probe>(), nullptr);
  // The old pointer is dead by now, so the new object is compared with its own pointer.
  engine::GameObject* again = rt().CreateGameObject("Scout");
  EXPECT_EQ(rt().Find("Scout"), again) << "a new object of the name is found";
}

// Several matches: the first in walk order wins, whatever order they were made or indexed in.
TEST_F(FindTest, SeveralMatchesAnswerInWalkOrder) {
  for (int count : {3, 40}) {  // a few (sorted from the index) and many (walked)
    SCOPED_TRACE(count);
    // A fresh runtime for each count, so objects of the first round cannot match in the second.
    Start();
    std::vector<engine::GameObject*> made;
    for (int i = 0; i < count; ++i) {
      made.push_back(rt().CreateGameObject("Enemy"));
      made.back()->SetTag("Enemy");
    }
    engine::GameObject* keeper = made[0];
    rt().DontDestroyOnLoad(keeper);  // the persistent scene comes after the active one
    engine::GameObject* last = made.back();
    // With three objects the active scene now holds made[2], made[1], and made[0] follows in the
    // persistent scene. Creation order and walk order thus disagree on purpose.
    last->transform().SetAsFirstSibling();
    EXPECT_EQ(rt().Find("Enemy"), last);
    EXPECT_EQ(rt().FindWithTag("Enemy"), last);

    // A child comes after its parent and before the parent's next sibling.
    engine::GameObject* second = rt().activeScene().roots()[1];
    engine::GameObject* child = rt().CreateGameObject("Enemy", &last->transform());
    child->SetTag("Enemy");
    std::vector<engine::GameObject*> all = rt().FindGameObjectsWithTag("Enemy");
    // One more than count because of the child, which has the same name and tag as the others.
    ASSERT_EQ(all.size(), static_cast<std::size_t>(count + 1));
    EXPECT_EQ(all[0], last);
    EXPECT_EQ(all[1], child);
    EXPECT_EQ(all[2], second);
    EXPECT_EQ(all.back(), keeper);

    // Deactivating a parent hides its whole subtree, so the answer moves past the child to the
    // next root.
    last->SetActive(false);
    EXPECT_EQ(rt().Find("Enemy"), second) << "the inactive one and its child are skipped";
    EXPECT_EQ(rt().FindWithTag("Enemy"), second);
  }
}

// An object that never had its tag set answers to "Untagged", and stops doing so as soon as it
// gets another tag.
TEST_F(FindTest, TheDefaultTagIsFoundByWalking) {
  engine::GameObject* a = rt().CreateGameObject("A");
  rt().CreateGameObject("B")->SetTag("Player");
  EXPECT_EQ(rt().FindWithTag("Untagged"), a);
  EXPECT_EQ(rt().FindGameObjectsWithTag("Untagged"), std::vector<engine::GameObject*>{a});
  a->SetTag("Player");
  EXPECT_EQ(rt().FindWithTag("Untagged"), nullptr);
  EXPECT_EQ(rt().FindGameObjectsWithTag("Player").size(), 2u);
}

// Main gives the first camera in walk order that is enabled, on an active object and tagged as
// main. Each step changes one of these conditions and asks again, so an answer remembered from an
// earlier step would show up as a failure.
TEST_F(FindTest, MainCameraFollowsTagActivationEnabledFlagAndDestroy) {
  using engine::ui::Camera;
  EXPECT_EQ(Camera::Main(rt()), nullptr);
  engine::GameObject* first = rt().CreateGameObject("First");
  Camera* a = first->AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(rt()), nullptr) << "untagged";
  first->SetTag(Camera::kMainCameraTag);
  EXPECT_EQ(Camera::Main(rt()), a);
  // Asked twice with no change in between: the answer must be stable.
  EXPECT_EQ(Camera::Main(rt()), a);

  Camera* b = rt().CreateGameObject("Second")->AddComponent<Camera>();
  b->gameObject().SetTag(Camera::kMainCameraTag);
  EXPECT_EQ(Camera::Main(rt()), a) << "the first in walk order";
  a->SetEnabled(false);
  EXPECT_EQ(Camera::Main(rt()), b);
  a->SetEnabled(true);
  EXPECT_EQ(Camera::Main(rt()), a);
  first->SetActive(false);
  EXPECT_EQ(Camera::Main(rt()), b);
  first->SetActive(true);
  // Neither camera changes here, only the order of the roots, and that alone has to move the
  // answer to b.
  b->gameObject().transform().SetAsFirstSibling();
  EXPECT_EQ(Camera::Main(rt()), b) << "reordered roots";
  // Destroy is given the camera component rather than its object, and it too takes effect when the
  // frame is run.
  rt().Destroy(b);
  Frames(1);
  EXPECT_EQ(Camera::Main(rt()), a);
  first->SetTag("Untagged");
  EXPECT_EQ(Camera::Main(rt()), nullptr);
}

}  // namespace
}  // namespace korvadine::test
