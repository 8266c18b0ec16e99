/*
 * Checks the engine's transform hierarchy: how local position, rotation and scale combine into
 * world values, and how reparenting, rotating, looking and sibling moves change them. The first
 * tests compare against hand-worked numbers. The later ones compare against ReferenceWorld and
 * ReferenceRotation, which recompute world values by walking the parent links and so hold no state
 * that could go stale. For those, a fixture builds a chain of four transforms and a separate root,
 * reads the world values so that they are cached, applies one change, and then compares the cached
 * answers with the recomputed ones.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/runtime.h"
#include "tests/common/test_runtime.h"

namespace korvadine::test {
namespace {

using engine::Vec3;
using ::testing::ElementsAre;

// Compares component by component, so a failure names the axis. The failure line reported is the
// one in here, not the caller's, which is why ExpectFresh adds a SCOPED_TRACE.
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
  // The local offset (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0), then moved by the
  // parent's (10, 0, 0).
  ExpectNear(child.position(), {12, 0, 0});  // parent's forward is +X after a 90° yaw
  ExpectNear(child.forward(), {1, 0, 0});
  ExpectNear(child.lossyScale(), {2, 2, 2});

  // Setting a world position must run the parent's transform backwards: (10, 4, 0) less (10, 0, 0)
  // is (0, 4, 0), the yaw leaves Y alone, and halving for the scale gives (0, 2, 0).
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
  // Both start at world x = 1. Keeping local moves A to 5 + 1 = 6 in the world; keeping world
  // rewrites B's local x to 1 - 5 = -4.
  a.SetParent(&parent);
  b.SetParent(&parent, true);
  ExpectNear(a.localPosition(), {1, 0, 0});
  ExpectNear(a.position(), {6, 0, 0});
  ExpectNear(b.position(), {1, 0, 0});
  ExpectNear(b.localPosition(), {-4, 0, 0});
  EXPECT_EQ(&a.root(), &parent);
  // The count relies on a scene that starts with no roots: A and B now hang under P, which leaves
  // one. Detaching A makes it a root again.
  EXPECT_EQ(rt().activeScene().roots().size(), 1u);
  a.SetParent(nullptr);
  EXPECT_EQ(rt().activeScene().roots().size(), 2u);
  // B is still a child of P here, so this call would close a loop.
  EXPECT_THROW(parent.SetParent(&b), std::invalid_argument) << "no cycles";
}

TEST_F(TransformTest, EulerAnglesRoundTrip) {
  for (const Vec3 e : {Vec3{0, 0, 0}, Vec3{30, 0, 0}, Vec3{0, 270, 0}, Vec3{10, 20, 30}, Vec3{350, 45, 180}}) {
    auto& t = rt().CreateGameObject("T")->transform();
    t.SetLocalEulerAngles(e);
    const Vec3 back = t.localEulerAngles();
    // Compare rotations, not numbers: several angle triples name one rotation.
    const auto q1 = engine::QuatFromEuler(e), q2 = engine::QuatFromEuler(back);
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1; abs
    // accepts both.
    EXPECT_NEAR(std::abs(glm::dot(q1, q2)), 1.0f, 1e-4f) << e.x << "," << e.y << "," << e.z;
  }
  auto& t = rt().CreateGameObject("T")->transform();
  t.SetLocalEulerAngles({10, 20, 30});
  // For a triple with a small pitch such as this one, the very numbers must come back, not just an
  // equal rotation.
  ExpectNear(t.localEulerAngles(), {10, 20, 30}, 1e-3f);
}

TEST_F(TransformTest, LookAtAndRotate) {
  auto& t = rt().CreateGameObject("T")->transform();
  t.SetPosition({1, 1, 1});
  t.LookAt(Vec3{1, 1, 11});
  ExpectNear(t.forward(), {0, 0, 1});
  // The target lies 10 units along -X at the same height, so the turn is pure yaw and up stays +Y.
  t.LookAt(Vec3{-9, 1, 1});
  ExpectNear(t.forward(), {-1, 0, 0});
  ExpectNear(t.up(), {0, 1, 0});

  auto& r = rt().CreateGameObject("R")->transform();
  r.Rotate({0, 1, 0}, 90);
  ExpectNear(r.forward(), {1, 0, 0});
  r.Rotate({1, 0, 0}, 90);  // about its own right axis, now world -Z
  ExpectNear(r.forward(), {0, -1, 0});
  // Translate works in the object's own axes: 2 along its forward, which now points down, gives
  // (0, -2, 0).
  r.Translate({0, 0, 2});
  ExpectNear(r.position(), {0, -2, 0});
}

TEST_F(TransformTest, SiblingOrderCanBeChanged) {
  auto& p = rt().CreateGameObject("P")->transform();
  for (const char* n : {"A", "B", "C"}) rt().CreateGameObject(n, &p);
  // A, B, C becomes C, A, B. Index 1 is then A, and the too-large index 99 puts it last, giving C,
  // B, A.
  p.GetChild(2)->SetAsFirstSibling();
  p.GetChild(1)->SetSiblingIndex(99);
  std::vector<std::string> names;
  for (auto* c : p.children()) names.push_back(c->name());
  EXPECT_THAT(names, ElementsAre("C", "B", "A"));
  EXPECT_EQ(p.Find("B")->GetSiblingIndex(), 1u);
  EXPECT_THROW(p.GetChild(3), std::out_of_range);
}

// World values composed from scratch, level by level, to check the cached ones against.
glm::mat4 ReferenceWorld(const engine::Transform& t) {
  glm::mat4 m(1.0f);
  for (const engine::Transform* p = &t; p; p = p->parent()) {
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), p->localPosition()) * glm::mat4_cast(p->localRotation()) *
                            glm::scale(glm::mat4(1.0f), p->localScale());
    // The walk goes from the transform up to its root, so each ancestor multiplies on the left:
    // the result is root * ... * parent * own.
    m = local * m;
  }
  return m;
}

// Multiplies the rotations alone and leaves scale out, because a rotation read back from a matrix
// with non-uniform scale would be bent. The starting value is the identity, with w given first.
engine::Quat ReferenceRotation(const engine::Transform& t) {
  engine::Quat q(1, 0, 0, 0);
  for (const engine::Transform* p = &t; p; p = p->parent()) q = p->localRotation() * q;
  return q;
}

// Holds the chain and the helpers that fill and check the cached values. Build may be called
// again: it makes new objects and points the five fields at them.
class CachedTransformTest : public TransformTest {
 protected:
  void SetUp() override {
    TransformTest::SetUp();
    Build();
  }
  // A chain G > P > C > L with turns, offsets and a non-uniform scale, and a separate root Q.
  void Build() {
    grand = &rt().CreateGameObject("G")->transform();
    parent = &rt().CreateGameObject("P", grand)->transform();
    child = &rt().CreateGameObject("C", parent)->transform();
    leaf = &rt().CreateGameObject("L", child)->transform();
    other = &rt().CreateGameObject("Q")->transform();
    grand->SetLocalPosition({1, 2, 3});
    grand->SetLocalEulerAngles({0, 30, 0});
    parent->SetLocalPosition({0, 0, 4});
    parent->SetLocalScale({2, 1, 1});
    child->SetLocalPosition({1, 1, 0});
    child->SetLocalEulerAngles({20, 0, 10});
    leaf->SetLocalPosition({0, 3, 0});
    other->SetLocalPosition({-5, 0, 2});
    other->SetLocalEulerAngles({0, -90, 45});
  }

 public:  // the cases below reach in through a reference
  // Reads every cached world value, so a later change must invalidate them to pass.
  void ReadAll() {
    for (engine::Transform* t : {grand, parent, child, leaf, other}) {
      (void)t->position();
      (void)t->rotation();
      (void)t->lossyScale();
      (void)t->InverseTransformPoint({1, 1, 1});
    }
  }
  // Compares position, point transforms both ways, and directions with values worked out afresh.
  // Points get w = 1 so that translation applies, and world[3] is the matrix's translation column.
  // Directions go through the rotation only, so scale must not affect them.
  void ExpectFresh(const engine::Transform& t, const std::string& what) {
    SCOPED_TRACE(what + ", reading " + t.name());
    const glm::mat4 world = ReferenceWorld(t);
    ExpectNear(t.position(), Vec3(world[3]));
    ExpectNear(t.TransformPoint({1, -2, 0.5f}), Vec3(world * glm::vec4(1, -2, 0.5f, 1)));
    const Vec3 p(3, -1, 7);
    ExpectNear(t.InverseTransformPoint(p), Vec3(glm::inverse(world) * glm::vec4(p, 1)));
    ExpectNear(t.forward(), ReferenceRotation(t) * engine::kForward);
    ExpectNear(t.up(), ReferenceRotation(t) * engine::kUp);
    ExpectNear(t.InverseTransformDirection({0, 0, 1}), glm::inverse(ReferenceRotation(t)) * Vec3(0, 0, 1));
  }

  // Non-owning pointers to transforms made through the runtime; the next Build overwrites them.
  engine::Transform* grand = nullptr;
  engine::Transform* parent = nullptr;
  engine::Transform* child = nullptr;
  engine::Transform* leaf = nullptr;
  engine::Transform* other = nullptr;
};

TEST_F(CachedTransformTest, EveryKindOfChangeAboveAChildShowsInItsWorldValuesAndTheirInverse) {
  struct Case {
    const char* change;
    // Takes the fixture as an argument, so the table can be built once while the pointers are
    // looked up when the change is applied, after that case's Build.
    std::function<void(CachedTransformTest&)> apply;
  };
  const Case cases[] = {
      {"grandparent local position",
       [](auto& f) {
         f.grand->SetLocalPosition({4, 0, -1});
       }},
      {"grandparent local rotation",
       [](auto& f) {
         f.grand->SetLocalRotation(engine::AngleAxis(70, {1, 0, 0}));
       }},
      {"grandparent local euler angles",
       [](auto& f) {
         f.grand->SetLocalEulerAngles({15, 100, 5});
       }},
      {"grandparent local scale",
       [](auto& f) {
         f.grand->SetLocalScale({1, 3, 0.5f});
       }},
      {"parent world position",
       [](auto& f) {
         f.parent->SetPosition({9, 9, 9});
       }},
      {"parent world rotation",
       [](auto& f) {
         f.parent->SetRotation(engine::AngleAxis(45, {0, 0, 1}));
       }},
      {"parent euler angles",
       [](auto& f) {
         f.parent->SetEulerAngles({0, 0, 90});
       }},
      {"parent rotated in self",
       [](auto& f) {
         f.parent->Rotate({0, 1, 0}, 33);
       }},
      {"parent rotated in world",
       [](auto& f) {
         f.parent->Rotate({10, 0, 0}, engine::Transform::Space::World);
       }},
      {"parent translated",
       [](auto& f) {
         f.parent->Translate({0, 2, 0});
       }},
      {"parent looks at a point",
       [](auto& f) {
         f.parent->LookAt(Vec3{0, 10, 0});
       }},
      {"child reparented, local kept", [](auto& f) { f.child->SetParent(f.other); }},
      {"child reparented, world kept", [](auto& f) { f.child->SetParent(f.other, true); }},
      {"parent made a root", [](auto& f) { f.parent->SetParent(nullptr); }},
      {"grandparent put under another", [](auto& f) { f.grand->SetParent(f.other); }},
      {"new parent moved after a reparent",
       [](auto& f) {
         f.child->SetParent(f.other);
         // Fills the caches under the new parent first; without this read, the move below would
         // find nothing cached to invalidate.
         f.ReadAll();
         f.other->SetLocalPosition({0, -7, 0});
       }},
      {"old parent moved after a reparent",
       [](auto& f) {
         f.child->SetParent(f.other);
         f.ReadAll();
         // The child has left this chain, so moving its old parent must leave it matching the
         // reference through Q.
         f.parent->SetLocalPosition({100, 0, 0});
       }},
      {"the child itself",
       [](auto& f) {
         f.child->SetLocalScale({0.5f, 0.5f, 2});
       }},
  };
  for (const Case& c : cases) {
    // The order matters: a fresh start, a new chain, reads to fill the caches, and only then the
    // change. Rebuilding keeps one case's change out of the next.
    Start();
    Build();
    ReadAll();
    c.apply(*this);
    // The leaf sits one level lower than the child, so this also shows that invalidation travels
    // down past direct children.
    for (const engine::Transform* t : {child, leaf}) ExpectFresh(*t, c.change);
  }
}

TEST_F(CachedTransformTest, WorldKeptAcrossAReparentIsTheWorldItHadBefore) {
  ReadAll();
  const Vec3 before = child->position();
  const Vec3 forwardBefore = child->forward();
  child->SetParent(other, true);
  // The kept world pose passes through an inverse of the new parent and back, so the tolerance is
  // wider than the default.
  ExpectNear(child->position(), before, 1e-3f);
  ExpectNear(child->forward(), forwardBefore, 1e-3f);
  // (The leaf's world moves a little: the old chain's scale is sheared, which a local scale
  // under the new parent cannot carry.)
  ExpectFresh(*leaf, "after the reparent");
}

}  // namespace
}  // namespace korvadine::test
