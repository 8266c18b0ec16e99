/*
 * Checks ray, line, sphere-cast and overlap queries against shapes whose hit distances, points and
 * normals can be worked out by hand. A fixture puts colliders into the test's runtime and asks the
 * physics world of that same runtime. Layer masks, sphere sweeps and edits to static objects run
 * as tables, one test per row, while the other cases are written out in single tests. Changes to
 * movable objects show in the next query, but field, transform and layer edits to a static object
 * wait for a fixed step, so those tests run frames before they ask again.
 */
#include "engine/physics/physics.h"

#include <algorithm>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/runtime.h"
#include "tests/common/test_runtime.h"

namespace {

using engine::BoxCollider;
using engine::CapsuleCollider;
using engine::Collider;
using engine::GameObject;
using engine::PhysicsWorld;
using engine::QueryTriggers;
using engine::SphereCollider;
using engine::Vec3;
using ::testing::ElementsAreArray;

class PhysicsQueryTest : public korvadine::test::RuntimeTest {
 protected:
  // The size is the full edge length: a box at z = 10 with depth 2 has faces at 9 and 11. Size and
  // trigger flag are written after the collider is added, and tests query straight away, so a new
  // static box must be taken up with its final fields without a step.
  GameObject* Box(const char* name, Vec3 pos, Vec3 size, int layer = 0, bool trigger = false) {
    GameObject* go = rt().CreateGameObject(name);
    go->SetLayer(layer);
    go->SetStatic(true);
    go->transform().SetPosition(pos);
    auto* box = go->AddComponent<BoxCollider>();
    box->size = size;
    box->isTrigger = trigger;
    return go;
  }
  PhysicsWorld& world() { return PhysicsWorld::Of(rt()); }
  // Keeps the order of the query result, so a comparison with ElementsAreArray checks the order as
  // well as the set. Each pointer is dereferenced, so the list must hold no null.
  static std::vector<int> Layers(const std::vector<Collider*>& cs) {
    std::vector<int> out;
    for (Collider* c : cs) out.push_back(c->gameObject().layer());
    return out;
  }
};

// The game's masks, bit n = layer n.
struct MaskCase {
  // Becomes the last part of the test's name, so it must be unique in the table and use only
  // letters, digits and underscores.
  const char* name;
  engine::LayerMask mask;
  // Must be ascending: it is compared in order, and its front is taken as the nearest box.
  std::vector<int> layers;
};

// The lists are the masks' set bits written out. In the first row the low byte 0xEB is 1110 1011,
// which gives layers 0, 1, 3, 5, 6 and 7, and the next byte 0xB3 gives 8, 9, 12, 13 and 15.
const MaskCase kMaskCases[] = {
    {"EnemyBullets", 0xD067B3EB, {0, 1, 3, 5, 6, 7, 8, 9, 12, 13, 15, 16, 17, 18, 21, 22, 28, 30, 31}},
    {"OtherBullets", 0x9527BFEB, {0, 1, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 18, 21, 24, 26, 28, 31}},
    {"Explosions", 0xD2FFFFEB, {0,  1,  3,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                                15, 16, 17, 18, 19, 20, 21, 22, 23, 25, 28, 30, 31}},
};

class PhysicsMaskTest : public PhysicsQueryTest, public ::testing::WithParamInterface<MaskCase> {
 protected:
  // The base set-up comes first because Box needs the runtime.
  void SetUp() override {
    PhysicsQueryTest::SetUp();
    // One box per layer along +Z, layer n at z = n + 1: a ray meets them in layer order.
    for (int layer = 0; layer < 32; ++layer) {
      // With depth 0.5, the box of layer n spans z = n + 0.75 to n + 1.25. That leaves gaps of 0.5
      // between neighbours, and the origin lies outside the first box.
      Box("Wall", Vec3(0, 0, static_cast<float>(layer) + 1), Vec3(2, 2, 0.5f), layer);
    }
  }
};

TEST_P(PhysicsMaskTest, EveryQueryHitsExactlyTheLayersOfTheMask) {
  const MaskCase& c = GetParam();
  // A length of 100 passes the last box, which ends at z = 32.25, so only the mask can leave a box
  // out.
  const auto all = world().RaycastAll(Vec3(0, 0, 0), engine::kForward, 100, c.mask);
  std::vector<int> rayLayers;
  for (const auto& h : all) rayLayers.push_back(h.collider->gameObject().layer());
  EXPECT_THAT(rayLayers, ElementsAreArray(c.layers));

  const auto first = world().Raycast(Vec3(0, 0, 0), engine::kForward, 100, c.mask);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->collider->gameObject().layer(), c.layers.front());
  // The near face stands a quarter unit before the centre: layer 0 has its centre at 1, so the hit
  // is at 0.75.
  EXPECT_NEAR(first->distance, static_cast<float>(c.layers.front()) + 0.75f, 1e-3f);

  // The 0.3 sphere starts 0.45 clear of the first box, so no box is passed over for touching the
  // start.
  const auto swept = world().SphereCast(Vec3(0, 0, 0), 0.3f, engine::kForward, 100, c.mask);
  ASSERT_TRUE(swept);
  EXPECT_EQ(swept->collider->gameObject().layer(), c.layers.front());

  // The sphere covers z = -4 to 36 and so reaches all 32 boxes. The comparison is ordered here
  // too; creation order and order along z agree in this scene.
  EXPECT_THAT(Layers(world().OverlapSphere(Vec3(0, 0, 16), 20, c.mask)), ElementsAreArray(c.layers));
}

INSTANTIATE_TEST_SUITE_P(GameMasks, PhysicsMaskTest, ::testing::ValuesIn(kMaskCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(PhysicsQueryTest, RaysReportPointNormalDistanceAndNearestFirst) {
  // Made far to near, so the order cannot come from creation.
  Box("Far", Vec3(0, 0, 20), Vec3(4, 4, 2));
  Box("Near", Vec3(0, 0, 10), Vec3(4, 4, 2));
  // The ball is not static, so the sorted result has to merge moving and static colliders.
  GameObject* ball = rt().CreateGameObject("Ball");
  ball->transform().SetPosition(Vec3(0, 0, 15));
  ball->AddComponent<SphereCollider>()->radius = 1;

  // The direction has length 2 on purpose: the distance must come back in world units, 9, and not
  // as a multiple of the direction, 4.5.
  const auto hit = world().Raycast(Vec3(0, 0, 0), Vec3(0, 0, 2), 100);
  // Stops the test on a miss, since the lines below dereference the result.
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->gameObject().name(), "Near");
  EXPECT_NEAR(hit->distance, 9, 1e-3f);
  EXPECT_NEAR(glm::distance(hit->point, Vec3(0, 0, 9)), 0, 1e-3f);
  EXPECT_NEAR(glm::distance(hit->normal, Vec3(0, 0, -1)), 0, 1e-3f);

  std::vector<std::string> names;
  std::vector<float> distances;
  for (const auto& h : world().RaycastAll(Vec3(0, 0, 0), engine::kForward, 100)) {
    names.push_back(h.collider->gameObject().name());
    distances.push_back(h.distance);
  }
  EXPECT_THAT(names, ElementsAreArray({"Near", "Ball", "Far"}));
  EXPECT_THAT(distances, ElementsAreArray({::testing::FloatNear(9, 1e-3f), ::testing::FloatNear(14, 1e-3f),
                                           ::testing::FloatNear(19, 1e-3f)}));

  // Too short, stopped short by a line, started inside, pointed away.
  EXPECT_FALSE(world().Raycast(Vec3(0, 0, 0), engine::kForward, 8.9f));
  EXPECT_FALSE(world().Linecast(Vec3(0, 0, 0), Vec3(0, 0, 8.5f)));
  // Comes from the other side and meets Far at its back face: 30 - 21 = 9.
  const auto line = world().Linecast(Vec3(0, 0, 30), Vec3(0, 0, 0));
  ASSERT_TRUE(line);
  EXPECT_EQ(line->collider->gameObject().name(), "Far");
  EXPECT_NEAR(line->distance, 9, 1e-3f);
  // Starts at the centre of Near. A collider that holds the start point is passed over, so the
  // next one along the ray answers.
  const auto fromInside = world().Raycast(Vec3(0, 0, 10), engine::kForward, 100);
  ASSERT_TRUE(fromInside);
  EXPECT_EQ(fromInside->collider->gameObject().name(), "Ball");
  EXPECT_FALSE(world().Raycast(Vec3(0, 0, 0), -engine::kForward, 100));
  // A zero vector cannot be normalised; it must give no hit.
  EXPECT_FALSE(world().Raycast(Vec3(0, 0, 0), Vec3(0), 100));
}

// Where a ray enters each shape, exactly: a turned box, a sphere, a capsule's side and caps.
TEST_F(PhysicsQueryTest, RaysEnterEachShapeWhereItsSurfaceIs) {
  GameObject* box = Box("Turned", Vec3(0, 0, 0), Vec3(2, 2, 2));
  // Made movable because it is turned after creation: a static object's new rotation would be read
  // only at a fixed step, and this test runs none.
  box->SetStatic(false);
  box->transform().SetRotation(engine::AngleAxis(45, engine::kUp));  // a corner faces -z
  GameObject* ball = rt().CreateGameObject("Ball");
  ball->transform().SetPosition(Vec3(10, 0, 0));
  ball->AddComponent<SphereCollider>()->radius = 1;
  GameObject* pillar = rt().CreateGameObject("Pillar");
  pillar->transform().SetPosition(Vec3(20, 0, 0));
  auto* capsule = pillar->AddComponent<CapsuleCollider>();
  capsule->radius = 0.5f;
  capsule->height = 3;  // caps centred at y = ±1

  // Distance and normal are ignored in rows that expect no hit. The direction need not be a unit
  // vector, as the check normalises it.
  struct Case {
    const char* what;
    Vec3 from, dir;
    const char* hit;  // nullptr: no hit
    float distance;
    Vec3 normal;
  };
  // Half the diagonal of a 2 by 2 square: how far the turned box's vertical edges stand from its
  // centre.
  const float corner = std::sqrt(2.0f);
  const float n45 = std::sqrt(0.5f);
  // Seen from above, the turned box is |x| + |z| = 1.414, so a ray at x = 0.5 enters at z =
  // -0.914, after 4.086. Edge-on, two faces tie, and the row expects the one facing -x and +z. The
  // grazing ray is 0.6 and 0.8 off centre, exactly one radius, and touches at z = 0. At 0.3 off
  // the axis, the bottom cap lies 0.4 below its centre at y = -1, so the ray from y = -5 travels
  // 3.6.
  const Case cases[] = {
      {"box face turned 45 degrees", Vec3(0.5f, 0, -5), Vec3(0, 0, 1), "Turned", 5 - (corner - 0.5f),
       Vec3(n45, 0, -n45)},
      {"box edge-on along x", Vec3(-5, 0, 0), Vec3(1, 0, 0), "Turned", 5 - corner, Vec3(-n45, 0, n45)},
      {"box missed beside its corner", Vec3(1.5f, 0, -5), Vec3(0, 0, 1), nullptr, 0, Vec3(0)},
      {"sphere front", Vec3(10, 0, -5), Vec3(0, 0, 1), "Ball", 4, Vec3(0, 0, -1)},
      {"sphere grazed off centre", Vec3(10.6f, 0.8f, -5), Vec3(0, 0, 1), "Ball", 5, Vec3(0.6f, 0.8f, 0)},
      {"sphere from inside", Vec3(10, 0, 0.5f), Vec3(0, 0, 1), nullptr, 0, Vec3(0)},
      {"capsule side", Vec3(20, 0.5f, -5), Vec3(0, 0, 1), "Pillar", 4.5f, Vec3(0, 0, -1)},
      {"capsule top cap", Vec3(20, 5, 0), Vec3(0, -1, 0), "Pillar", 3.5f, Vec3(0, 1, 0)},
      {"capsule bottom cap, along its axis", Vec3(20.3f, -5, 0), Vec3(0, 1, 0), "Pillar", 3.6f, Vec3(0.6f, -0.8f, 0)},
      {"capsule above its top", Vec3(20, 1.6f, -5), Vec3(0, 0, 1), nullptr, 0, Vec3(0)},
      {"capsule from inside", Vec3(20, 0, 0), Vec3(0, 0, 1), nullptr, 0, Vec3(0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto hit = world().Raycast(c.from, c.dir, 50);
    if (!c.hit) {
      // The streamed part is evaluated only when the check fails, so an empty result is never
      // dereferenced here.
      EXPECT_FALSE(hit) << hit->collider->gameObject().name();
      continue;
    }
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name(), c.hit);
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
    EXPECT_NEAR(glm::distance(hit->normal, glm::normalize(c.normal)), 0, 1e-3f);
    // The point must lie on the ray at the expected distance, which ties the two fields together.
    EXPECT_NEAR(glm::distance(hit->point, c.from + glm::normalize(c.dir) * c.distance), 0, 1e-3f);
  }
}

// The zone spans z = 4 to 6 and the wall 9 to 11, both across the ray, so whichever comes first
// shows whether triggers were counted. Queries that do not say otherwise include triggers.
TEST_F(PhysicsQueryTest, TriggersAreHitOnlyWhenAsked) {
  Box("Zone", Vec3(0, 0, 5), Vec3(4, 4, 2), 0, true);
  Box("Wall", Vec3(0, 0, 10), Vec3(4, 4, 2));

  EXPECT_EQ(world().Raycast(Vec3(0), engine::kForward, 100)->collider->gameObject().name(), "Zone");
  EXPECT_EQ(world()
                .Raycast(Vec3(0), engine::kForward, 100, engine::kAllLayers, QueryTriggers::Ignore)
                ->collider->gameObject()
                .name(),
            "Wall");
  EXPECT_EQ(world()
                .SphereCast(Vec3(0), 0.5f, engine::kForward, 100, engine::kAllLayers, QueryTriggers::Ignore)
                ->collider->gameObject()
                .name(),
            "Wall");
  EXPECT_EQ(world().RaycastAll(Vec3(0), engine::kForward, 100).size(), 2u);
  // The sphere covers z = 4.5 to 10.5 and so reaches into both boxes.
  EXPECT_EQ(world().OverlapSphere(Vec3(0, 0, 7.5f), 3).size(), 2u);
  const auto solid = world().OverlapSphere(Vec3(0, 0, 7.5f), 3, engine::kAllLayers, QueryTriggers::Ignore);
  ASSERT_EQ(solid.size(), 1u);
  EXPECT_EQ(solid[0]->gameObject().name(), "Wall");
  // Layer 2 stays out of queries that name no mask.
  Box("Ignored", Vec3(0, 0, 2), Vec3(4, 4, 1), 2);
  // The new box begins at z = 1.5, before the zone, so the zone can be first only if layer 2 was
  // left out.
  EXPECT_EQ(world().Raycast(Vec3(0), engine::kForward, 100)->collider->gameObject().name(), "Zone");
  EXPECT_EQ(world().Raycast(Vec3(0), engine::kForward, 100, engine::kAllLayers)->collider->gameObject().name(),
            "Ignored");
}

TEST_F(PhysicsQueryTest, SphereCastTouchesWhatTheRayMissesAndOverlapIsExact) {
  // The box's near face is at z = 9 and its edge at x = 1; the ray runs at x = 1.4.
  Box("Post", Vec3(0, 0, 10), Vec3(2, 2, 2));
  EXPECT_FALSE(world().Raycast(Vec3(1.4f, 0, 0), engine::kForward, 100));
  // The sphere reaches in to x = 0.9, past the edge at 1. Its centre is 0.4 beside that edge, so
  // with radius 0.5 it touches 0.3 before the face, near distance 8.7.
  const auto hit = world().SphereCast(Vec3(1.4f, 0, 0), 0.5f, engine::kForward, 100);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->gameObject().name(), "Post");
  EXPECT_NEAR(hit->point.x, 1, 0.05f);
  EXPECT_GT(hit->distance, 8.5f);
  EXPECT_LT(hit->distance, 9.2f);
  // At x = 1.6 the sphere reaches only to 1.1, so it passes the box.
  EXPECT_FALSE(world().SphereCast(Vec3(1.6f, 0, 0), 0.5f, engine::kForward, 100));

  // A box corner at (1, 1, 11): a sphere reaching 1.70 from (2, 2, 12) touches it, 1.70 short of
  // the corner (distance sqrt(3) = 1.732) does not.
  EXPECT_EQ(world().OverlapSphere(Vec3(2, 2, 12), 1.75f).size(), 1u);
  EXPECT_TRUE(world().OverlapSphere(Vec3(2, 2, 12), 1.70f).empty());
  // The second argument holds half extents: from y = 1.4 the query box reaches down to 0.9, below
  // the post's top at 1. Read as a full size it would stop at 1.15 and miss. From 1.6 it stops at
  // 1.1.
  EXPECT_EQ(world().OverlapBox(Vec3(0, 1.4f, 10), Vec3(0.5f, 0.5f, 0.5f)).size(), 1u);
  EXPECT_TRUE(world().OverlapBox(Vec3(0, 1.6f, 10), Vec3(0.5f, 0.5f, 0.5f)).empty());
}

// A sphere of radius 0.5 swept from the origin along +Z against one shape: where it first
// touches, worked out by hand (the centre's path against the shape grown by the radius).
using Shape = engine::ColliderShape::Kind;

struct SweepCase {
  const char* name;
  Shape kind;
  Vec3 at;
  Vec3 size;  // box: size; sphere: radius in x; capsule: radius, height (upright)
  float yaw;  // degrees about Y
  // How far the sphere's centre travels, not how far away the contact point is.
  float distance;
  Vec3 point;
  // Points from the contact towards the sphere's centre. Rounded figures will do, as the check
  // normalises it.
  Vec3 normal;
};

// The contact follows from the centre's position at the touch. For SphereOffCentre, sqrt(1.5² -
// 1.2²) = 0.9 puts the centre at z = 9.1; the line from the target's centre to it is (-1.2, 0,
// -0.9), or (-0.8, 0, -0.6) over 1.5, and one radius along it from (1.2, 0, 10) is (0.4, 0, 9.4).
// On edges and corners the normal follows this same line and not a face.
const SweepCase kSweepCases[] = {
    {"SphereHeadOn", Shape::Sphere, {0, 0, 10}, {1, 0, 0}, 0, 8.5f, {0, 0, 9}, {0, 0, -1}},
    // Centres 1.2 apart sideways with radii 1.5 together: the touch is 0.9 short of the centre.
    {"SphereOffCentre", Shape::Sphere, {1.2f, 0, 10}, {1, 0, 0}, 0, 9.1f, {0.4f, 0, 9.4f}, {-0.8f, 0, -0.6f}},
    {"CapsuleSide", Shape::Capsule, {0, 0, 10}, {0.5f, 3, 0}, 0, 9, {0, 0, 9.5f}, {0, 0, -1}},
    // Its top cap's centre 0.8 below the path, radii 1 together.
    {"CapsuleCap", Shape::Capsule, {0, -1.8f, 10}, {0.5f, 3, 0}, 0, 9.4f, {0, -0.4f, 9.7f}, {0, 0.8f, -0.6f}},
    // Turned 45 degrees, its vertical edge faces the sweep at z = 10 - sqrt(2).
    {"BoxEdgeOn", Shape::Box, {0, 0, 10}, {2, 2, 2}, 45, 8.0858f, {0, 0, 8.5858f}, {0, 0, -1}},
    // Its corner at (0.3, 0.3, 9), 0.4243 off the path: touched 0.2646 before the corner's plane.
    {"BoxCorner", Shape::Box, {1.3f, 1.3f, 10}, {2, 2, 2}, 0, 8.7354f, {0.3f, 0.3f, 9}, {-0.6f, -0.6f, -0.5292f}},
};

class SphereSweepTest : public PhysicsQueryTest, public ::testing::WithParamInterface<SweepCase> {};

TEST_P(SphereSweepTest, TouchesWhereTheGrownShapeIsEntered) {
  const SweepCase& c = GetParam();
  GameObject* go = rt().CreateGameObject("Shape");
  go->transform().SetPosition(c.at);
  go->transform().SetEulerAngles(Vec3(0, c.yaw, 0));
  switch (c.kind) {
    case Shape::Box: go->AddComponent<BoxCollider>()->size = c.size; break;
    case Shape::Sphere: go->AddComponent<SphereCollider>()->radius = c.size.x; break;
    case Shape::Capsule: {
      auto* capsule = go->AddComponent<CapsuleCollider>();
      capsule->radius = c.size.x;
      // The axis is left at its default, which the table's figures take to be upright.
      capsule->height = c.size.y;
      break;
    }
  }
  const auto hit = world().SphereCast(Vec3(0), 0.5f, engine::kForward, 100);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
  EXPECT_NEAR(glm::distance(hit->point, c.point), 0, 1e-3f);
  EXPECT_NEAR(glm::distance(hit->normal, glm::normalize(c.normal)), 0, 1e-3f);
  // A sweep one hundredth shorter must find nothing, so the limit applies to the centre's travel
  // and a touch is not reported early.
  EXPECT_FALSE(world().SphereCast(Vec3(0), 0.5f, engine::kForward, c.distance - 0.01f));
}

INSTANTIATE_TEST_SUITE_P(Shapes, SphereSweepTest, ::testing::ValuesIn(kSweepCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(PhysicsQueryTest, SphereCastPassesWhatItStartsInTouchOfOrOnlyGrazes) {
  Box("Touched", Vec3(0, 0, 1.2f), Vec3(2, 2, 2));  // near face 0.2 ahead of a 0.5 sphere
  Box("Far", Vec3(0, 0, 10), Vec3(2, 2, 2));
  // The sphere overlaps the first box by 0.3 at the start. That box is passed over rather than
  // reported at distance 0, and the far one is touched at 9 - 0.5.
  const auto hit = world().SphereCast(Vec3(0), 0.5f, engine::kForward, 100);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->gameObject().name(), "Far");
  EXPECT_NEAR(hit->distance, 8.5f, 1e-3f);
  // Alongside a wall whose face stands 1 mm beyond the radius: nothing is touched.
  Box("Wall", Vec3(-20.501f, 0, 20), Vec3(40, 2, 2));
  // Starts behind Far, which ends at z = 11, and travels to z = 25, right past the wall at 19 to
  // 21. The wall's face is at x = -0.501, so a grown shape even slightly too large would give a
  // hit.
  EXPECT_FALSE(world().SphereCast(Vec3(0, 0, 15), 0.5f, engine::kForward, 10));
}

TEST_F(PhysicsQueryTest, BoundsAndQueriesFollowAMovedOrRotatedParent) {
  GameObject* parent = rt().CreateGameObject("Parent");
  GameObject* child = rt().CreateGameObject("Crate", &parent->transform());
  child->transform().SetLocalPosition(Vec3(0, 0, 2));
  auto* box = child->AddComponent<BoxCollider>();
  box->size = Vec3(1, 2, 4);
  box->center = Vec3(0, 0.5f, 0);
  EXPECT_NEAR(glm::distance(box->bounds().center, Vec3(0, 0.5f, 2)), 0, 1e-5f);

  parent->transform().SetPosition(Vec3(10, 0, 0));
  parent->transform().SetEulerAngles(Vec3(0, 90, 0));  // +Z turns to +X
  // The child's offset of 2 along z now points along x, so the centre is at 10 + 2 = 12. The half
  // extents (0.5, 1, 2) swap x and z for the same reason.
  const engine::Bounds b = box->bounds();
  EXPECT_NEAR(glm::distance(b.center, Vec3(12, 0.5f, 0)), 0, 1e-4f);
  EXPECT_NEAR(glm::distance(b.extents, Vec3(2, 1, 0.5f)), 0, 1e-4f);
  EXPECT_NEAR(glm::distance(b.min(), Vec3(10, -0.5f, -0.5f)), 0, 1e-4f);
  EXPECT_NEAR(glm::distance(b.max(), Vec3(14, 1.5f, 0.5f)), 0, 1e-4f);
  EXPECT_NEAR(glm::distance(b.size(), Vec3(4, 2, 1)), 0, 1e-4f);
  // The query sees the box where it stands now, with no step in between.
  const auto hit = world().Raycast(Vec3(12, 10, 0), -engine::kUp, 100);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, box);
  EXPECT_NEAR(hit->point.y, 1.5f, 1e-3f);
  // The place where the box stood before its parent moved must be empty.
  EXPECT_FALSE(world().Raycast(Vec3(0, 10, 2), -engine::kUp, 100));

  // Scale grows spheres by the largest axis; a capsule spans its axis.
  parent->transform().SetLocalScale(Vec3(2, 2, 2));
  auto* ball = child->AddComponent<SphereCollider>();
  ball->radius = 0.5f;
  // The parent's scale reaches the child's collider: 0.5 times 2 gives a radius of 1.
  EXPECT_NEAR(glm::distance(ball->bounds().extents, Vec3(1)), 0, 1e-4f);
  GameObject* pillar = rt().CreateGameObject("Pillar");
  auto* capsule = pillar->AddComponent<CapsuleCollider>();
  capsule->radius = 0.5f;
  capsule->height = 3;
  // Lays the capsule along x; its bounds then reach half the height, 1.5, on that axis and the
  // radius on the others.
  capsule->direction = 0;
  EXPECT_NEAR(glm::distance(capsule->bounds().extents, Vec3(1.5f, 0.5f, 0.5f)), 0, 1e-4f);
  // At x = 1.4 the ray meets the end cap, whose centre is at x = 1. An upright capsule would reach
  // only to 0.5 and be missed.
  EXPECT_EQ(world().Raycast(Vec3(1.4f, 10, 0), -engine::kUp, 100)->collider, capsule);
}

TEST_F(PhysicsQueryTest, CollidersLeaveTheWorldWhenDisabledOrInactiveAndFollowFieldEdits) {
  GameObject* wall = Box("Wall", Vec3(0, 0, 10), Vec3(4, 4, 2));
  auto* box = wall->GetComponent<BoxCollider>();
  ASSERT_TRUE(world().Raycast(Vec3(0), engine::kForward, 100));
  // Disabling a collider or its object takes effect at the next query, even for a static object
  // and with no step, unlike the field edits further down.
  box->SetEnabled(false);
  EXPECT_FALSE(world().Raycast(Vec3(0), engine::kForward, 100));
  box->SetEnabled(true);
  wall->SetActive(false);
  EXPECT_FALSE(world().Raycast(Vec3(0), engine::kForward, 100));
  EXPECT_EQ(world().colliderCount(), 0u);
  wall->SetActive(true);
  EXPECT_TRUE(world().Raycast(Vec3(0), engine::kForward, 100));
  // A static object's edits are read at the next fixed step.
  box->size = Vec3(4, 4, 6);
  wall->SetLayer(5);
  // Lets a fixed step read both edits. The near face is then at 10 - 3 = 7.
  Frames(2);
  const auto hit = world().Raycast(Vec3(0), engine::kForward, 100, 1u << 5);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 7, 1e-3f);
  // Every layer but 5 finds nothing, so the wall has left its old layer rather than being found
  // under both.
  EXPECT_FALSE(world().Raycast(Vec3(0), engine::kForward, 100, ~(1u << 5)));
  rt().Destroy(wall);
  Frames(1);
  EXPECT_FALSE(world().Raycast(Vec3(0), engine::kForward, 100));
}

// Static geometry is read again at a fixed step only where it changed: each way a static
// collider can change is seen from the next step on, and not before.
struct StaticEditCase {
  const char* name;
  // A plain function pointer, so the table's lambdas can capture nothing and get every object they
  // may edit as an argument.
  void (*edit)(GameObject& site, GameObject& wall, BoxCollider& box);
  float distance;  // along +Z from the origin once seen; negative: no hit
};

// The wall starts at z = 10 with its face at 9. Moving the parent by 5 gives 14, and scaling it by
// 2 in z doubles both centre and half depth: 20 - 2 = 18. Turning it by 180 degrees puts the wall
// behind the origin. Depth 6 gives 10 - 3 = 7, and a centre of -3 gives 10 - 3 - 1 = 6. The
// trigger row expects no hit because the query used ignores triggers.
const StaticEditCase kStaticEditCases[] = {
    {"ParentMoved", [](GameObject& site, GameObject&, BoxCollider&) { site.transform().SetPosition(Vec3(0, 0, 5)); },
     14},
    {"ParentScaled", [](GameObject& site, GameObject&, BoxCollider&) { site.transform().SetLocalScale(Vec3(1, 1, 2)); },
     18},
    {"ParentTurned",
     [](GameObject& site, GameObject&, BoxCollider&) { site.transform().SetEulerAngles(Vec3(0, 180, 0)); }, -1},
    {"OwnPositionMoved",
     [](GameObject&, GameObject& wall, BoxCollider&) { wall.transform().SetLocalPosition(Vec3(0, 0, 20)); }, 19},
    {"SizeEdited", [](GameObject&, GameObject&, BoxCollider& box) { box.size = Vec3(4, 4, 6); }, 7},
    {"CentreEdited", [](GameObject&, GameObject&, BoxCollider& box) { box.center = Vec3(0, 0, -3); }, 6},
    {"TurnedTrigger", [](GameObject&, GameObject&, BoxCollider& box) { box.isTrigger = true; }, -1},
    {"NoLongerStaticAndMoved",
     [](GameObject&, GameObject& wall, BoxCollider&) {
       // Even an object that stops being static keeps its old place in queries until the step, as
       // the test's check right after the edit demands.
       wall.SetStatic(false);
       wall.transform().SetLocalPosition(Vec3(0, 0, 30));
     },
     29},
};

class StaticEditTest : public PhysicsQueryTest, public ::testing::WithParamInterface<StaticEditCase> {};

TEST_P(StaticEditTest, IsSeenFromTheNextFixedStep) {
  const StaticEditCase& c = GetParam();
  GameObject* site = rt().CreateGameObject("Site");
  GameObject* wall = rt().CreateGameObject("Wall", &site->transform());
  wall->SetStatic(true);
  wall->transform().SetLocalPosition(Vec3(0, 0, 10));
  auto* box = wall->AddComponent<BoxCollider>();
  box->size = Vec3(4, 4, 2);
  // A bystander that nothing touches keeps answering the same throughout.
  GameObject* other = Box("Other", Vec3(10, 0, 0), Vec3(2, 4, 4));
  // Asks anew at each call, so the same question can be put before the edit, after it and after
  // the step.
  auto ahead = [&] {
    return world().Raycast(Vec3(0), engine::kForward, 100, engine::kAllLayers, QueryTriggers::Ignore);
  };
  auto aside = [&] { return world().Raycast(Vec3(0), engine::kRight, 100); };
  // Runs frames before the edit, so the static geometry has been through fixed steps and the edit
  // is a change to something already read.
  Frames(3);
  ASSERT_TRUE(ahead());
  ASSERT_NEAR(ahead()->distance, 9, 1e-3f);

  c.edit(*site, *wall, *box);
  // The old answer must still hold here; a hit at the new distance would mean the edit was read
  // too early.
  ASSERT_TRUE(ahead()) << "static geometry waits for the fixed step";
  EXPECT_NEAR(ahead()->distance, 9, 1e-3f);
  Frames(2);
  const auto hit = ahead();
  if (c.distance < 0) {
    EXPECT_FALSE(hit) << hit->distance;
  } else {
    ASSERT_TRUE(hit);
    // The hit must come from the same component, so a stale copy of the wall cannot pass for it.
    EXPECT_EQ(hit->collider, box);
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
  }
  ASSERT_TRUE(aside());
  // Rereading the changed wall must neither drop nor move its static neighbour, whose face is at x
  // = 9.
  EXPECT_EQ(aside()->collider, other->GetComponent<BoxCollider>());
  EXPECT_NEAR(aside()->distance, 9, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Edits, StaticEditTest, ::testing::ValuesIn(kStaticEditCases),
                         [](const auto& edit) { return std::string(edit.param.name); });

}  // namespace
