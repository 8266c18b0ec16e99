/*
 * Checks that the walkable grid can be built from the colliders of a scene, not from hand-made
 * input. Scenes come from boxes placed in code or from JSON written to the test content and loaded
 * by name. The grid is then obtained by an explicit rebuild, by an agent's first destination or by
 * a scene load, and agents walk on it to show that the walls count.
 */
#include "engine/navigation/nav_scene_source.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/navigation/navigation_system.h"
#include "engine/physics/collider.h"
#include "engine/runtime.h"
#include "engine/types.h"
#include "tests/common/test_runtime.h"

namespace korvadine::test {
namespace {

using engine::BoxCollider;
using engine::GameObject;
using engine::NavigationSystem;
using engine::NavMeshAgent;
using engine::Vec3;

class NavSceneSourceTest : public RuntimeTest {
 protected:
  // The position is the box's centre, so half of each size lies on either side. The collider is
  // returned so that a test can turn it into a trigger or switch it off.
  BoxCollider* Box(const char* name, const Vec3& at, const Vec3& size, bool isStatic = true) {
    GameObject* o = rt().CreateGameObject(name);
    o->transform().SetPosition(at);
    o->SetStatic(isStatic);
    auto* box = o->AddComponent<BoxCollider>();
    box->size = size;
    return box;
  }
  // A 20 x 20 m floor slab with its top at y = 0, centred on the origin, and a wall across x = 0
  // from z = -10 to 6.
  void Arena() {
    // Centred at y = -0.5 and 1 m thick, the slab ends at y = 0. The wall's centre of z = -2 with
    // a length of 16 gives -10 to 6.
    Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    Box("Wall", {0, 1, -2}, {1, 2, 16});
  }
};

TEST_F(NavSceneSourceTest, StaticSolidCollidersAreTheObstaclesAndTheWidestOneIsTheFloor) {
  Arena();
  Box("Crate", {5, 0.5f, 5}, {1, 1, 1}, false);          // not static: a body that moves
  Box("Zone", {-5, 1, 5}, {2, 2, 2})->isTrigger = true;  // a trigger volume
  Box("Off", {5, 1, -5}, {2, 2, 2})->SetEnabled(false);  // switched off
  Box("Hidden", {-5, 1, -5}, {2, 2, 2})->gameObject().SetActive(false);
  const engine::NavBakeInput in = engine::CollectStaticColliders(rt());
  // Only the floor and the wall are left. The floor is listed as an obstacle too, but it blocks
  // nothing because its top is the floor height.
  ASSERT_EQ(in.obstacles.size(), 2u);
  EXPECT_EQ(in.floorY, 0);
  EXPECT_EQ(in.extentMin.x, -10);
  EXPECT_EQ(in.extentMax.z, 10);

  auto& nav = rt().GetOrCreate<NavigationSystem>();
  nav.Rebuild();
  const engine::NavGrid* g = nav.grid();
  ASSERT_NE(g, nullptr);
  // 20 m across 40 cells means half-metre cells.
  EXPECT_EQ(g->width(), 40);
  EXPECT_FALSE(g->Walkable(g->CellAt({0, 0, 0})));
  EXPECT_TRUE(g->Walkable(g->CellAt({-5, 0, 5}))) << "a trigger does not block";
  EXPECT_TRUE(g->Walkable(g->CellAt({5, 0, 5}))) << "nor does a moving crate";
}

TEST_F(NavSceneSourceTest, AgentWalksRoundAWallItFoundInTheScene) {
  Arena();
  GameObject* body = rt().CreateGameObject("Body");
  body->transform().SetPosition({-4, 0, -4});
  auto* agent = body->AddComponent<NavMeshAgent>();
  ASSERT_TRUE(agent->SetDestination({4, 0, -4}));  // baked on first use
  Frames(1);
  ASSERT_TRUE(agent->hasPath());
  EXPECT_EQ(agent->pathStatus(), engine::NavPathStatus::Complete);
  // The direct way is 8 m, but the wall reaches the map's edge at z = -10. The only way round is
  // from z = -4 up to 6 and back, at least 10 m each way.
  EXPECT_GT(agent->remainingDistance(), 2 * 10.0f) << "up past the wall's end at z = 6 and back";
  bool crossedWall = false;
  // Stops on arrival or after 12 seconds, so the distance is checked again below to tell the two
  // apart.
  for (int i = 0; i < 60 * 12 && agent->remainingDistance() > 0.01f; ++i) {
    Frames(1);
    const Vec3 p = body->transform().position();
    // Uses the wall's own half thickness of 0.5 and its end at z = 6, so this reports the body's
    // centre inside the wall itself, not merely close to it.
    crossedWall = crossedWall || (std::abs(p.x) < 0.5f && p.z < 6);
  }
  EXPECT_FALSE(crossedWall);
  EXPECT_LT(agent->remainingDistance(), 0.01f);
}

TEST_F(NavSceneSourceTest, LoadingASceneBakesItsGrid) {
  // The scene files name their components by type, so those types have to be registered before the
  // scene is loaded.
  engine::RegisterPhysicsTypes();
  engine::RegisterNavigationTypes();
  // The dog is listed before the floor and the pillar, so a grid baked as soon as the agent
  // appeared would miss both.
  content_.Write("scenes/Yard.scene.json", R"({"objects": [
    {"name": "Dog", "transform": {"position": [-3, 0, -3]},
     "components": [{"type": "NavMeshAgent", "fields": {"speed": 2, "stoppingDistance": 0.5, "radius": 0.3}}]},
    {"name": "Floor", "static": true, "transform": {"position": [0, -0.5, 0]},
     "components": [{"type": "BoxCollider", "fields": {"size": [10, 1, 10]}}]},
    {"name": "Pillar", "static": true, "transform": {"position": [2, 1, 2]},
     "components": [{"type": "BoxCollider", "fields": {"size": [1, 2, 1]}}]}]})");
  content_.Write("scenes/Empty.scene.json", R"({"objects": []})");
  auto& nav = rt().GetOrCreate<NavigationSystem>();
  rt().LoadScene("Yard");
  Frames(1);
  ASSERT_NE(nav.grid(), nullptr);
  EXPECT_EQ(nav.grid()->width(), 20);
  // The pillar covers 1.5 to 2.5 on both axes, so the cell at (2, 2) is blocked.
  EXPECT_FALSE(nav.grid()->Walkable(nav.grid()->CellAt({2, 0, 2})));
  auto* dog = rt().Find("Dog")->GetComponent<NavMeshAgent>();
  ASSERT_NE(dog, nullptr);
  EXPECT_EQ(dog->speed, 2);
  EXPECT_EQ(dog->stoppingDistance, 0.5f);
  EXPECT_EQ(dog->radius, 0.3f);
  ASSERT_TRUE(dog->SetDestination({3, 0, 3}));
  Frames(1);
  EXPECT_TRUE(dog->hasPath());
  // The dog is not marked to survive a load, so its pointer is not used past this point. The
  // navigation system is, and it must have let go of its grid.
  rt().LoadScene("Empty");
  Frames(1);
  EXPECT_EQ(nav.grid(), nullptr) << "the yard's grid went with it";
}

TEST_F(NavSceneSourceTest, AgentKeptAcrossALoadFindsItsWayOnTheNewMap) {
  // These scenes hold only colliders. The agent is added in code, so its type does not have to be
  // registered.
  engine::RegisterPhysicsTypes();
  // The same floor; the second yard has a wall across the way the first left open.
  const char* floor = R"({"name": "Floor", "static": true, "transform": {"position": [0, -0.5, 0]},
     "components": [{"type": "BoxCollider", "fields": {"size": [20, 1, 20]}}]})";
  content_.Write("scenes/Open.scene.json", std::string(R"({"objects": [)") + floor + "]}");
  content_.Write("scenes/Walled.scene.json", std::string(R"({"objects": [)") + floor + R"(,
    {"name": "Wall", "static": true, "transform": {"position": [0, 1, -2]},
     "components": [{"type": "BoxCollider", "fields": {"size": [1, 2, 16]}}]}]})");
  rt().LoadScene("Open");
  Frames(1);
  GameObject* body = rt().CreateGameObject("Body");
  // Has to come before the second load, or the body would go with the first scene.
  rt().DontDestroyOnLoad(body);
  body->transform().SetPosition({-4, 0, -4});
  auto* agent = body->AddComponent<NavMeshAgent>();
  // At 1 m/s the agent covers only centimetres of its 8 m in the two frames before the next load,
  // so the new wall is still ahead of it.
  agent->speed = 1;
  agent->SetDestination({4, 0, -4});
  Frames(2);
  EXPECT_EQ(agent->corners().size(), 2u) << "straight across the open yard";
  rt().LoadScene("Walled");
  Frames(1);
  Frames(1);
  // No destination is set after the load: the agent keeps the old one and has to plan again on the
  // new grid.
  ASSERT_TRUE(agent->hasPath());
  EXPECT_GT(agent->corners().size(), 2u) << "round the new wall";
  // The same detour as in the arena, 10 m up to the wall's end and 10 m back.
  EXPECT_GT(agent->remainingDistance(), 20.0f);
}

}  // namespace
}  // namespace korvadine::test
