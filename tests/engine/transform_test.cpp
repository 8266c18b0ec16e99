#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/runtime.h"
#include "tests/common/test_runtime.h"

namespace korvadine::test {
namespace {

using engine::Vec3;
using ::testing::ElementsAre;

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class TransformTest : public RuntimeTest {};

TEST_F(TransformTest, WorldValuesComposeThroughParents) {
  auto& parent = rt().CreateGameObject("P")->transform();
  auto& child = rt().CreateGameObject("C", &parent)->transform();
  parent.SetLocalPosition({10, 0, 0});
  parent.SetLocalEulerAngles({0, 90, 0});
  parent.SetLocalScale({2, 2, 2});
  child.SetLocalPosition({0, 0, 1});
  ExpectNear(child.position(), {12, 0, 0});  // parent's forward is +X after a 90° yaw
  ExpectNear(child.forward(), {1, 0, 0});
  ExpectNear(child.lossyScale(), {2, 2, 2});

  child.SetPosition({10, 4, 0});
  ExpectNear(child.localPosition(), {0, 2, 0});
  ExpectNear(parent.InverseTransformPoint(child.position()), child.localPosition());
}

TEST_F(TransformTest, ParentingKeepsLocalUnlessAskedToKeepWorld) {
  auto& parent = rt().CreateGameObject("P")->transform();
  parent.SetLocalPosition({5, 0, 0});
  auto& a = rt().CreateGameObject("A")->transform();
  auto& b = rt().CreateGameObject("B")->transform();
  a.SetLocalPosition({1, 0, 0});
  b.SetLocalPosition({1, 0, 0});
  a.SetParent(&parent);
  b.SetParent(&parent, true);
  ExpectNear(a.localPosition(), {1, 0, 0});
  ExpectNear(a.position(), {6, 0, 0});
  ExpectNear(b.position(), {1, 0, 0});
  ExpectNear(b.localPosition(), {-4, 0, 0});
  EXPECT_EQ(&a.root(), &parent);
  EXPECT_EQ(rt().activeScene().roots().size(), 1u);
  a.SetParent(nullptr);
  EXPECT_EQ(rt().activeScene().roots().size(), 2u);
  EXPECT_THROW(parent.SetParent(&b), std::invalid_argument) << "no cycles";
}

TEST_F(TransformTest, EulerAnglesRoundTrip) {
  for (const Vec3 e : {Vec3{0, 0, 0}, Vec3{30, 0, 0}, Vec3{0, 270, 0}, Vec3{10, 20, 30}, Vec3{350, 45, 180}}) {
    auto& t = rt().CreateGameObject("T")->transform();
    t.SetLocalEulerAngles(e);
    const Vec3 back = t.localEulerAngles();
    // Compare rotations, not numbers: several angle triples name one rotation.
    const auto q1 = engine::QuatFromEuler(e), q2 = engine::QuatFromEuler(back);
    EXPECT_NEAR(std::abs(glm::dot(q1, q2)), 1.0f, 1e-4f) << e.x << "," << e.y << "," << e.z;
  }
  auto& t = rt().CreateGameObject("T")->transform();
  t.SetLocalEulerAngles({10, 20, 30});
  ExpectNear(t.localEulerAngles(), {10, 20, 30}, 1e-3f);
}

TEST_F(TransformTest, LookAtAndRotate) {
  auto& t = rt().CreateGameObject("T")->transform();
  t.SetPosition({1, 1, 1});
  t.LookAt(Vec3{1, 1, 11});
  ExpectNear(t.forward(), {0, 0, 1});
  t.LookAt(Vec3{-9, 1, 1});
  ExpectNear(t.forward(), {-1, 0, 0});
  ExpectNear(t.up(), {0, 1, 0});

  auto& r = rt().CreateGameObject("R")->transform();
  r.Rotate({0, 1, 0}, 90);
  ExpectNear(r.forward(), {1, 0, 0});
  r.Rotate({1, 0, 0}, 90);  // about its own right axis, now world -Z
  ExpectNear(r.forward(), {0, -1, 0});
  r.Translate({0, 0, 2});
  ExpectNear(r.position(), {0, -2, 0});
}

TEST_F(TransformTest, SiblingOrderCanBeChanged) {
  auto& p = rt().CreateGameObject("P")->transform();
  for (const char* n : {"A", "B", "C"}) rt().CreateGameObject(n, &p);
  p.GetChild(2)->SetAsFirstSibling();
  p.GetChild(1)->SetSiblingIndex(99);
  std::vector<std::string> names;
  for (auto* c : p.children()) names.push_back(c->name());
  EXPECT_THAT(names, ElementsAre("C", "B", "A"));
  EXPECT_EQ(p.Find("B")->GetSiblingIndex(), 1u);
  EXPECT_THROW(p.GetChild(3), std::out_of_range);
}

}  // namespace
}  // namespace korvadine::test
