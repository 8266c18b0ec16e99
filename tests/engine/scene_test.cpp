#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/runtime.h"
#include "engine/types.h"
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

TEST_F(SceneTest, LoadReplacesTheSceneAtTheEndOfTheFrameAndKeepsPersistentObjects) {
  rt().LoadScene("Menu");
  EXPECT_EQ(rt().activeScene().name(), "") << "nothing changes before the frame ends";
  Frames(1);
  ASSERT_EQ(rt().activeScene().name(), "Menu");
  engine::Ref<engine::GameObject> menuRoot(rt().Find("MenuRoot"));
  ASSERT_TRUE(menuRoot);

  engine::GameObject* keeper = rt().CreateGameObject("Keeper");
  keeper->AddComponent<SceneProbe>();
  rt().DontDestroyOnLoad(keeper);
  std::vector<std::string> loaded;
  rt().sceneLoaded.push_back([&](const std::string& n) { loaded.push_back(n); });

  rt().LoadScene("Match");
  Frames(1);
  EXPECT_EQ(rt().activeScene().name(), "Match");
  EXPECT_FALSE(menuRoot) << "objects of the old scene are gone";
  EXPECT_EQ(rt().Find("Keeper"), keeper);
  EXPECT_NE(rt().Find("MatchRoot/Child"), nullptr);
  EXPECT_EQ(rt().activeScene().roots().size(), 2u);
  EXPECT_THAT(loaded, ElementsAre("Match"));
  EXPECT_THAT(calls(), ElementsAre("MenuRoot:Awake", "Keeper:Awake", "MenuRoot:OnDestroy", "MatchRoot:Awake"));

  engine::Ref<engine::GameObject> matchRoot(rt().Find("MatchRoot"));
  rt().ReloadActiveScene();
  Frames(1);
  EXPECT_FALSE(matchRoot) << "a reload builds fresh objects";
  EXPECT_NE(rt().Find("MatchRoot"), nullptr);
}

TEST_F(SceneTest, UnknownSceneIsAnErrorNamingIt) {
  try {
    rt().LoadScene("Nowhere");
    FAIL() << "expected an error";
  } catch (const engine::SceneError& e) {
    EXPECT_THAT(e.what(), HasSubstr("'Nowhere'"));
  }
  EXPECT_THROW(rt().LoadSceneAsync("Nowhere"), engine::SceneError);
}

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
  Frames(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(rt().activeScene().name(), "Match");
  EXPECT_NE(rt().Find("MatchRoot"), nullptr);
}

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
  auto draw = [&] {
    std::vector<int> out;
    for (int i = 0; i < 5; ++i) out.push_back(rt().random().Range(0, 1000));
    out.push_back(static_cast<int>(rt().random().Range(2.0f, 3.0f) * 1000));
    return out;
  };
  const auto first = draw();
  Start();
  EXPECT_EQ(draw(), first);
  for (int i = 0; i < 100; ++i) {
    const int v = rt().random().Range(3, 5);
    EXPECT_TRUE(v == 3 || v == 4);
  }
  EXPECT_EQ(rt().random().Range(5, 5), 5);
  const std::vector<std::string> names{"a", "b"};
  EXPECT_THAT(names, ::testing::Contains(rt().random().Pick(names)));
  EXPECT_THROW(rt().random().Pick(std::vector<int>{}), std::invalid_argument);
}

}  // namespace
}  // namespace korvadine::test
