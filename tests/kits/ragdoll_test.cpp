/*
 * Builds a soldier from a template and checks its hit boxes, its bone colliders and the manager
 * that ties them together. Hit boxes give the body part, bone index and damage multiplier for a
 * collider that was hit, and lead to the manager. The manager switches bone colliders by index and
 * records hit reactions and falls. Reactions fade back to the animated state, while a ragdoll is
 * final. Time moves in 60 Hz frames, so intervals and durations are checked by counting frames.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/template.h"
#include "kits/ragdoll/hit_box.h"
#include "kits/ragdoll/ragdoll_manager.h"
#include "kits/register_kits.h"
#include "tests/common/test_runtime.h"

namespace {

using engine::GameObject;
using engine::Vec3;
using kits::BodyPart;
using kits::HitBox;
using kits::RagdollManager;

// A soldier whose three bones start with their colliders off, as zombie bodies are authored.
// The leg box names no manager and must find the one above it.
constexpr const char* kSoldier = R"({
  "name": "Soldier",
  "components": [{"type": "RagdollManager", "fields": {
    "bones": ["Hips", "Hips/Spine", "Hips/Spine/Head"], "hitInterval": 0.1, "hitReactionDuration": 0.25}}],
  "children": [{"name": "Hips", "transform": {"position": [0, 1, 0]}, "components": [
      {"type": "BoxCollider", "enabled": false, "fields": {"size": [0.4, 0.3, 0.3]}},
      {"type": "HitBox", "fields": {"bodyPart": "Hips", "boneIndex": 0, "damageMultiplier": 1, "ragdollManager": ""}}],
    "children": [
      {"name": "Spine", "transform": {"position": [0, 0.4, 0]}, "components": [
          {"type": "BoxCollider", "enabled": false, "fields": {"size": [0.4, 0.4, 0.3]}},
          {"type": "HitBox", "fields": {"bodyPart": "Spine", "boneIndex": 1, "ragdollManager": ""}}],
        "children": [{"name": "Head", "transform": {"position": [0, 0.4, 0]}, "components": [
          {"type": "SphereCollider", "enabled": false, "fields": {"radius": 0.15}},
          {"type": "HitBox", "fields": {"bodyPart": "Head", "boneIndex": 2, "damageMultiplier": 4,
                                        "ragdollManager": ""}}]}]},
      {"name": "LeftLeg", "transform": {"position": [-0.15, -0.5, 0]}, "components": [
          {"type": "CapsuleCollider", "fields": {"radius": 0.1, "height": 0.8}},
          {"type": "HitBox", "fields": {"bodyPart": "LeftLeg", "boneIndex": 0, "damageMultiplier": 0.5}}]}]}]
})";

class RagdollTest : public korvadine::test::RuntimeTest {
 protected:
  // Types are registered and the template is written before Start(), and every test gets its own
  // soldier.
  void SetUp() override {
    RuntimeTest::SetUp();
    engine::RegisterPhysicsTypes();
    kits::RegisterKitTypes();
    content_.Write("resources/Test/Soldier.template.json", kSoldier);
    Start();
    tmpl = rt().resources().Load<engine::Template>("Test/Soldier");
    ASSERT_NE(tmpl, nullptr);
    soldier = rt().Instantiate(*tmpl);
    manager = soldier->GetComponent<RagdollManager>();
    ASSERT_NE(manager, nullptr);
  }
  // The path runs from the root's children, such as "Hips/Spine", and a path that leads nowhere
  // gives null.
  HitBox* Box(GameObject* root, const char* path) {
    engine::Transform* t = root->transform().Find(path);
    return t ? t->gameObject().GetComponent<HitBox>() : nullptr;
  }

  const engine::Template* tmpl = nullptr;
  GameObject* soldier = nullptr;
  RagdollManager* manager = nullptr;
};

TEST_F(RagdollTest, TemplateHitBoxesCarryTheirValuesAndResolveToTheirManager) {
  // The code column pins the numeric values of the body parts, so reordering the enum fails here.
  // The spine has no multiplier in the template, so its 1 is the default. The leg shares bone 0
  // with the hips because it is not in the manager's bone list.
  struct Case {
    const char* path;
    BodyPart part;
    int code;
    int bone;
    float multiplier;
  };
  const Case cases[] = {
      {"Hips", BodyPart::Hips, 0, 0, 1},
      {"Hips/Spine", BodyPart::Spine, 1, 1, 1},
      {"Hips/Spine/Head", BodyPart::Head, 2, 2, 4},
      {"Hips/LeftLeg", BodyPart::LeftLeg, 5, 0, 0.5f},
  };
  // A live copy's boxes point at the copy's manager, not the original's.
  GameObject* copy = rt().Instantiate(*soldier);
  // The copy is made from the live soldier, so a manager reference copied as it stands would still
  // lead to the original.
  auto* copyManager = copy->GetComponent<RagdollManager>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    HitBox* box = Box(soldier, c.path);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->bodyPart, c.part);
    EXPECT_EQ(static_cast<int>(box->bodyPart), c.code);
    EXPECT_EQ(box->isHead(), c.part == BodyPart::Head);
    EXPECT_EQ(box->boneIndex, c.bone);
    EXPECT_FLOAT_EQ(box->damageMultiplier, c.multiplier);
    EXPECT_EQ(box->manager(), manager);
    ASSERT_NE(Box(copy, c.path), nullptr);
    EXPECT_EQ(Box(copy, c.path)->manager(), copyManager);
  }
  // Three bones are listed; the leg has a hit box but is not one of them.
  ASSERT_EQ(manager->boneCount(), 3u);
  EXPECT_EQ(manager->BoneTransform(2), &soldier->transform().Find("Hips/Spine/Head")->gameObject().transform());
  // An index past the end or below zero gives null, so a bad bone number does not read outside the
  // list.
  EXPECT_EQ(manager->BoneCollider(3), nullptr);
  EXPECT_EQ(manager->BoneCollider(-1), nullptr);
}

TEST_F(RagdollTest, SwitchingBoneCollidersOnPutsThemInTheWorld) {
  // The head is 1 + 0.4 + 0.4 = 1.8 m up. The ray starts 5 m behind it and runs 10 m forward,
  // passing well above the leg, whose collider is on from the start.
  const Vec3 atHead(0, 1.8f, -5);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(manager->BoneCollider(i)->enabled()) << i;
  EXPECT_FALSE(engine::Physics::Raycast(atHead, engine::kForward, 10)) << "the head is off";

  manager->EnableBoneColliders();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(manager->BoneCollider(i)->enabled()) << i;
  const auto hit = engine::Physics::Raycast(atHead, engine::kForward, 10);
  ASSERT_TRUE(hit);
  // A hit leads to the damage data because the hit box sits on the same object as the collider.
  HitBox* box = hit->collider->GetComponent<HitBox>();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isHead());
  EXPECT_EQ(box->manager(), manager);

  // A destroyed bone is skipped; the others still switch.
  rt().Destroy(&manager->BoneTransform(2)->gameObject());
  Frames(1);
  // The slot remains and gives null, so the other bones keep their indices, but callers must check
  // the result.
  EXPECT_EQ(manager->BoneCollider(2), nullptr);
  manager->SetBoneCollidersEnabled(false);
  EXPECT_FALSE(manager->BoneCollider(0)->enabled());
  EXPECT_FALSE(manager->BoneCollider(1)->enabled());
}

TEST_F(RagdollTest, HitReactionsFlinchWithinTheIntervalRulesThenFade) {
  EXPECT_EQ(manager->state(), RagdollManager::State::Animated);
  manager->StartHitReaction({2}, Vec3(0, 0, 2));
  EXPECT_EQ(manager->state(), RagdollManager::State::HitReaction);
  EXPECT_EQ(manager->hitReactionCount(), 1);
  EXPECT_EQ(manager->lastHitReaction().parts, std::vector<int>{2});
  EXPECT_EQ(manager->lastHitReaction().force, Vec3(0, 0, 2));

  // One frame later (1/60 s) is inside the 0.1 s interval.
  Frames(1);
  manager->StartHitReaction({0}, Vec3(1, 0, 0));
  // A dropped reaction leaves the recorded parts and force alone as well as the count.
  EXPECT_EQ(manager->hitReactionCount(), 1) << "dropped inside the interval";
  EXPECT_EQ(manager->lastHitReaction().parts, std::vector<int>{2});
  // The last argument skips the interval check, and the reaction counts and is recorded like any
  // other.
  manager->StartHitReaction({1}, Vec3(0, 1, 0), true);
  EXPECT_EQ(manager->hitReactionCount(), 2) << "the caller may ignore the interval";
  EXPECT_EQ(manager->lastHitReaction().parts, std::vector<int>{1});

  // Seven frames are about 0.117 s, past the 0.1 s interval even when it is counted from the
  // forced reaction; six would land right on the limit.
  Frames(7);  // past the interval
  manager->StartHitReaction({0, 1}, Vec3(0, 0, 3));
  EXPECT_EQ(manager->hitReactionCount(), 3);
  EXPECT_EQ(manager->lastHitReaction().parts, (std::vector<int>{0, 1}));
  // Twenty frames are about 0.33 s, more than the 0.25 s duration, so the state falls back without
  // another call.
  Frames(20);  // past the reaction's duration
  EXPECT_EQ(manager->state(), RagdollManager::State::Animated);
  EXPECT_FALSE(manager->isRagdolled());
}

TEST_F(RagdollTest, RagdollGoesLimpForGoodWithBonesOnAndPushesDynamicBones) {
  // The spine gets a body of its own, as a falling bone does.
  auto* spineBody = manager->BoneTransform(1)->gameObject().AddComponent<engine::Rigidbody>();
  // With a mass of 2, a force of 10 must give a speed of 5, which tells a push divided by mass
  // from a velocity that is simply set.
  spineBody->mass = 2;

  // Bone 7 is past the three listed. It stays in the record but has nothing to push, and must not
  // disturb the push on bone 1.
  manager->StartRagdoll({1, 7}, Vec3(0, 0, 10));
  EXPECT_TRUE(manager->isRagdolled());
  EXPECT_EQ(manager->state(), RagdollManager::State::Ragdolled);
  EXPECT_EQ(manager->ragdollCount(), 1);
  EXPECT_EQ(manager->lastRagdoll().parts, (std::vector<int>{1, 7})) << "recorded as given";
  EXPECT_EQ(manager->lastRagdoll().force, Vec3(0, 0, 10));
  EXPECT_EQ(manager->lastRagdoll().overallForce, Vec3(0));
  // The colliders are authored off, and the fall itself switches them on without a separate call.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(manager->BoneCollider(i)->enabled()) << i;
  // Read before a frame runs, so the push is seen at once and gravity has not yet changed it.
  EXPECT_EQ(spineBody->velocity(), Vec3(0, 0, 5)) << "force over mass at the hit bone";

  // A limp body no longer flinches, and a second fall inside the interval does not push again.
  manager->StartHitReaction({2}, Vec3(1, 0, 0), true);
  // Even the flag that skips the interval does not get a reaction past the ragdoll state.
  EXPECT_EQ(manager->hitReactionCount(), 0);
  manager->StartRagdoll({1}, Vec3(0, 0, 10));
  EXPECT_EQ(manager->ragdollCount(), 1);
  // A second push would have raised the speed to 10.
  EXPECT_EQ(spineBody->velocity(), Vec3(0, 0, 5));
  Frames(10);
  // Frames passing do not return the body to the animated state, unlike after a hit reaction.
  EXPECT_EQ(manager->state(), RagdollManager::State::Ragdolled);
}

}  // namespace
