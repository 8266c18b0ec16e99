#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/template.h"
#include "engine/types.h"
#include "tests/common/test_runtime.h"

namespace {

using engine::BoxCollider;
using engine::Collider;
using engine::GameObject;
using engine::Rigidbody;
using engine::SphereCollider;
using engine::Vec3;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::vector<std::string> gLog;

// Notes every contact its object hears as "<own object> <event> <other object>".
struct ContactLog : engine::Component {
  bool destroyOtherOnEnter = false;
  void OnTriggerEnter(Collider& other) override {
    Note("enter", other.gameObject());
    if (destroyOtherOnEnter) runtime().Destroy(&other.gameObject());
  }
  void OnTriggerExit(Collider& other) override { Note("exit", other.gameObject()); }
  void OnCollisionEnter(const engine::Collision& c) override {
    Note("hit", c.gameObject());
    normal = c.normal;
  }
  void Note(const char* what, const GameObject& other) {
    gLog.push_back(gameObject().name() + " " + what + " " + other.name());
  }
  Vec3 normal{0};
};

class PhysicsContactTest : public korvadine::test::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    // One fixed step per frame, so each frame below is one contact pass.
    rt().time().SetFixedDeltaTime(rt().config().frameStep);
    gLog.clear();
  }
  // A static trigger box, 4 m wide, at the origin.
  GameObject* Zone() {
    GameObject* go = rt().CreateGameObject("Zone");
    go->SetStatic(true);
    auto* box = go->AddComponent<BoxCollider>();
    box->size = Vec3(4, 4, 4);
    box->isTrigger = true;
    go->AddComponent<ContactLog>();
    return go;
  }
  // A kinematic ball, the way controllers and agents carry one.
  GameObject* Walker(const char* name, Vec3 at) {
    GameObject* go = rt().CreateGameObject(name);
    go->transform().SetPosition(at);
    go->AddComponent<SphereCollider>()->radius = 0.5f;
    go->AddComponent<Rigidbody>()->isKinematic = true;
    go->AddComponent<ContactLog>();
    return go;
  }
};

TEST_F(PhysicsContactTest, TriggerEnterAndExitReachBothSidesOnceInOrder) {
  Zone();
  GameObject* player = Walker("Player", Vec3(10, 0, 0));
  Frames(3);
  EXPECT_THAT(gLog, IsEmpty());

  player->transform().SetPosition(Vec3(1, 0, 0));
  Frames(1);
  EXPECT_THAT(gLog, ElementsAre("Zone enter Player", "Player enter Zone"));
  Frames(5);  // staying inside says nothing more
  EXPECT_EQ(gLog.size(), 2u);

  player->transform().SetPosition(Vec3(-10, 0, 0));
  Frames(3);
  EXPECT_THAT(gLog, ElementsAre("Zone enter Player", "Player enter Zone", "Zone exit Player", "Player exit Zone"));
}

TEST_F(PhysicsContactTest, PairsWithoutABodyOrWithoutADynamicSolidStaySilent) {
  Zone();
  GameObject* crate = rt().CreateGameObject("Crate");  // a collider without a body
  crate->AddComponent<SphereCollider>();
  crate->AddComponent<ContactLog>();
  Frames(3);
  EXPECT_THAT(gLog, IsEmpty());
  // Gaining a body makes it a contact.
  crate->AddComponent<Rigidbody>()->isKinematic = true;
  Frames(1);
  EXPECT_THAT(gLog, ElementsAre("Zone enter Crate", "Crate enter Zone"));
  // Solids need a dynamic side: a kinematic body in a static wall says nothing.
  GameObject* wall = rt().CreateGameObject("Wall");
  wall->SetStatic(true);
  wall->transform().SetPosition(Vec3(0, 0, 0.8f));
  wall->AddComponent<BoxCollider>();
  wall->AddComponent<ContactLog>();
  Frames(3);
  EXPECT_EQ(gLog.size(), 2u);
}

TEST_F(PhysicsContactTest, DisablingOrDestroyingASideRaisesExitExactlyOnce) {
  Zone();
  GameObject* a = Walker("A", Vec3(1, 0, 0));
  GameObject* b = Walker("B", Vec3(-1, 0, 0));
  GameObject* c = Walker("C", Vec3(0, 0, 1.2f));
  Frames(1);
  gLog.clear();

  // Switched off, the collider's own object still listens: both sides hear it at once.
  a->GetComponent<SphereCollider>()->SetEnabled(false);
  EXPECT_THAT(gLog, ElementsAre("Zone exit A", "A exit Zone"));
  // Deactivated or destroyed, only the other side hears it.
  b->SetActive(false);
  rt().Destroy(c);
  Frames(1);
  EXPECT_THAT(gLog, ElementsAre("Zone exit A", "A exit Zone", "Zone exit B", "Zone exit C"));
  Frames(5);
  EXPECT_EQ(gLog.size(), 4u);

  // Back in the world, back in contact.
  gLog.clear();
  a->GetComponent<SphereCollider>()->SetEnabled(true);
  Frames(1);
  EXPECT_THAT(gLog, ElementsAre("Zone enter A", "A enter Zone"));
}

TEST_F(PhysicsContactTest, AHandlerThatDestroysTheOtherSideDuringEnter) {
  GameObject* zone = Zone();
  zone->GetComponent<ContactLog>()->destroyOtherOnEnter = true;
  Walker("Pickup", Vec3(0, 0, 0));
  Walker("Other", Vec3(1.5f, 0, 0));  // also inside, clear of the pick-up
  Frames(1);
  // Destruction waits for the frame's end: the pick-up still hears its enter, then the zone its
  // exit, once.
  EXPECT_THAT(gLog, ElementsAre("Zone enter Pickup", "Pickup enter Zone", "Zone enter Other", "Other enter Zone",
                                "Zone exit Pickup", "Zone exit Other"));
  EXPECT_FALSE(rt().Find("Pickup"));
  Frames(3);
  EXPECT_EQ(gLog.size(), 6u);
}

TEST_F(PhysicsContactTest, ASideTakenOutBeforeItsTurnHearsNeitherEnterNorExit) {
  GameObject* zone = Zone();
  struct Switcher : engine::Component {
    void OnTriggerEnter(Collider& other) override { other.SetEnabled(false); }
  };
  zone->AddComponent<Switcher>();
  Walker("A", Vec3(1, 0, 0));
  Frames(3);
  EXPECT_THAT(gLog, ElementsAre("Zone enter A", "Zone exit A"));
}

TEST_F(PhysicsContactTest, AnExitHandlerThatSwitchesItsOwnColliderOffSettlesItsOtherPairsOnce) {
  GameObject* zone = Zone();
  struct Closer : engine::Component {
    void OnTriggerExit(Collider&) override { GetComponent<BoxCollider>()->SetEnabled(false); }
  };
  zone->AddComponent<Closer>();
  GameObject* a = Walker("A", Vec3(1, 0, 0));
  Walker("B", Vec3(-1, 0, 0));
  Frames(1);
  gLog.clear();
  a->transform().SetPosition(Vec3(10, 0, 0));
  Frames(3);
  EXPECT_THAT(gLog, ElementsAre("Zone exit A", "Zone exit B", "B exit Zone", "A exit Zone"));
}

TEST_F(PhysicsContactTest, SolidBodiesReportCollisionEnterOnBothSides) {
  GameObject* floor = rt().CreateGameObject("Floor");
  floor->SetStatic(true);
  floor->AddComponent<BoxCollider>()->size = Vec3(10, 1, 10);
  floor->AddComponent<ContactLog>();
  GameObject* ball = rt().CreateGameObject("Ball");
  ball->transform().SetPosition(Vec3(0, 2, 0));
  ball->AddComponent<SphereCollider>()->radius = 0.5f;
  auto* body = ball->AddComponent<Rigidbody>();
  body->SetVelocity(Vec3(0, -5, 0));
  ball->AddComponent<ContactLog>();

  Frames(30);
  EXPECT_THAT(gLog, ElementsAre("Floor hit Ball", "Ball hit Floor"));
  // The ball came to rest on the floor rather than falling through, and its normal points up.
  EXPECT_NEAR(ball->transform().position().y, 1.0f, 0.1f);
  EXPECT_GT(ball->GetComponent<ContactLog>()->normal.y, 0.9f);
  EXPECT_LT(floor->GetComponent<ContactLog>()->normal.y, -0.9f);
}

TEST_F(PhysicsContactTest, ATemplateAuthoredColliderLoadsAndCollides) {
  engine::RegisterPhysicsTypes();
  engine::TypeRegistry::Get().Component<ContactLog>("ContactLog");
  content_.Write("resources/Test/Soldier.template.json", R"({
    "name": "Soldier", "layer": 25,
    "components": [
      {"type": "CapsuleCollider", "fields": {"center": [0, 1, 0], "radius": 0.4, "height": 2, "direction": 1}},
      {"type": "Rigidbody", "fields": {"isKinematic": true}},
      {"type": "ContactLog"}
    ],
    "children": [{"name": "Head", "layer": 23, "transform": {"position": [0, 1.7, 0]},
                  "components": [{"type": "SphereCollider", "fields": {"radius": 0.2, "isTrigger": true}}]}]
  })");
  content_.Write("resources/Test/Wall.template.json", R"({
    "name": "Wall", "static": true, "transform": {"position": [0, 1, 3]},
    "components": [{"type": "BoxCollider", "fields": {"size": [4, 2, 1]}}, {"type": "ContactLog"}]
  })");
  const auto* soldierT = rt().resources().Load<engine::Template>("Test/Soldier");
  const auto* wallT = rt().resources().Load<engine::Template>("Test/Wall");
  ASSERT_TRUE(soldierT && wallT);
  rt().Instantiate(*wallT);
  GameObject* soldier = rt().Instantiate(*soldierT);

  auto* capsule = soldier->GetComponent<engine::CapsuleCollider>();
  ASSERT_NE(capsule, nullptr);
  EXPECT_NEAR(glm::distance(capsule->bounds().min(), Vec3(-0.4f, 0, -0.4f)), 0, 1e-4f);
  EXPECT_NEAR(glm::distance(capsule->bounds().max(), Vec3(0.4f, 2, 0.4f)), 0, 1e-4f);
  // The head box is a trigger on its own layer, moving with the soldier's body.
  const auto head = engine::Physics::Raycast(Vec3(0, 1.7f, -5), engine::kForward, 10, 1u << 23);
  ASSERT_TRUE(head);
  EXPECT_EQ(head->collider->gameObject().name(), "Head");
  EXPECT_EQ(head->rigidbody(), soldier->GetComponent<Rigidbody>());
  EXPECT_FALSE(
      engine::Physics::Raycast(Vec3(0, 1.7f, -5), engine::kForward, 10, 1u << 23, engine::QueryTriggers::Ignore));

  Frames(2);
  EXPECT_THAT(gLog, IsEmpty());
  // The kinematic body against the static wall is silent; its head trigger is heard on the body's
  // object as well as on the wall.
  soldier->transform().SetPosition(Vec3(0, 0, 2.2f));
  Frames(2);
  EXPECT_THAT(gLog, IsEmpty());
  soldier->transform().SetPosition(Vec3(0, 0, 2.4f));
  Frames(1);
  EXPECT_THAT(gLog, ElementsAre("Wall enter Head", "Soldier enter Wall"));
}

}  // namespace
