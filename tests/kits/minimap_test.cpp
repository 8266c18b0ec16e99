/*
 * Checks which objects the minimap reports as markers through spawning, hiding, removal,
 * destruction and a runtime restart. Markers come from a component authored in a template or from
 * a direct AddMarker call, and both end up in the same registry. The tests read that registry
 * through a list of names and kinds, so order counts as well as content.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/template.h"
#include "kits/minimap/minimap.h"
#include "kits/register_kits.h"
#include "tests/common/test_runtime.h"

namespace {

using engine::GameObject;
using engine::Vec3;
using kits::Minimap;
using kits::MinimapMarker;
using kits::MinimapMarkerKind;

class MinimapTest : public korvadine::test::RuntimeTest {
 protected:
  // Both templates are written before Start(), so the runtime the tests use comes up with them in
  // place.
  void SetUp() override {
    RuntimeTest::SetUp();
    kits::RegisterKitTypes();
    content_.Write("resources/Test/Enemy.template.json",
                   R"({"name": "Enemy", "components": [{"type": "MinimapMarker", "fields": {"kind": "Body"}}]})");
    content_.Write("resources/Test/C4.template.json",
                   R"({"name": "C4", "components": [{"type": "MinimapMarker", "fields": {"kind": "Bomb"}}]})");
    Start();
  }
  // Gives null when the template does not load, so callers assert before using the result. The
  // quaternion is the identity, with w first.
  GameObject* Spawn(const char* path, Vec3 at) {
    const auto* t = rt().resources().Load<engine::Template>(path);
    return t ? rt().Instantiate(*t, at, engine::Quat(1, 0, 0, 0)) : nullptr;
  }
  // "name kind" per shown marker, in order.
  static std::vector<std::string> Shown() {
    std::vector<std::string> out;
    for (const auto& m : Minimap::GetInstance().Markers()) {
      out.push_back(m.target->name() + (m.kind == MinimapMarkerKind::Bomb ? " bomb" : " body"));
    }
    return out;
  }
};

TEST_F(MinimapTest, AuthoredMarkersAppearAndRemovalIsHarmlessTwice) {
  GameObject* enemy = Spawn("Test/Enemy", {1, 0, 2});
  GameObject* bomb = Spawn("Test/C4", {5, 0, 5});
  ASSERT_TRUE(enemy && bomb);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Enemy body", "C4 bomb"}));
  EXPECT_EQ(Minimap::GetInstance().Markers()[1].position, Vec3(5, 0, 5));

  // The body's marker goes through the registry, the bomb's through its own component.
  EXPECT_TRUE(Minimap::GetInstance().RemoveMarker(enemy));
  // The result says whether a marker was there to remove, so a repeat returns false and does no
  // harm.
  EXPECT_FALSE(Minimap::GetInstance().RemoveMarker(enemy));
  bomb->GetComponent<MinimapMarker>()->RemoveMarker();
  bomb->GetComponent<MinimapMarker>()->RemoveMarker();
  EXPECT_TRUE(Shown().empty());
  EXPECT_FALSE(Minimap::GetInstance().HasMarker(bomb));
  EXPECT_FALSE(Minimap::GetInstance().RemoveMarker(nullptr));

  // Removed for good: showing the object again does not bring the marker back.
  bomb->SetActive(false);
  bomb->SetActive(true);
  EXPECT_TRUE(Shown().empty());
}

TEST_F(MinimapTest, DestroyedObjectsAreNeverReportedAndHiddenOnesWait) {
  GameObject* a = Spawn("Test/Enemy", {0, 0, 0});
  GameObject* plain = rt().CreateGameObject("Teamer");
  Minimap::GetInstance().AddMarker(*plain, MinimapMarkerKind::Bomb);
  // The second call replaces the kind of the existing entry, so the object is listed once, now as
  // a body.
  Minimap::GetInstance().AddMarker(*plain, MinimapMarkerKind::Body);  // one marker per object
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Enemy body", "Teamer body"}));

  plain->SetActive(false);
  EXPECT_EQ(Shown(), std::vector<std::string>{"Enemy body"});
  // Hiding an object takes it off the list but keeps its marker registered, which is why it
  // returns without another AddMarker.
  EXPECT_TRUE(Minimap::GetInstance().HasMarker(plain));
  plain->SetActive(true);
  EXPECT_EQ(Shown().size(), 2u);

  rt().Destroy(a);
  rt().Destroy(plain);
  // Lets the destroys take effect before the registry is read.
  Frames(1);
  EXPECT_TRUE(Shown().empty());
  // A new object may reuse a freed address; it has no marker of its own.
  GameObject* b = rt().CreateGameObject("Other");
  EXPECT_FALSE(Minimap::GetInstance().HasMarker(b));
  EXPECT_FALSE(Minimap::GetInstance().RemoveMarker(b));
}

// Each runtime has its own registry.
TEST_F(MinimapTest, ARestartedRuntimeStartsWithNoMarkers) {
  Spawn("Test/Enemy", {0, 0, 0});
  EXPECT_EQ(Shown().size(), 1u);
  // Start() replaces the runtime. A registry kept for the whole process would still list the enemy
  // here.
  Start();
  EXPECT_TRUE(Shown().empty());
}

}  // namespace
