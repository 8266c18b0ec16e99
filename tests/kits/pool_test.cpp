#include <gtest/gtest.h>

#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/template.h"
#include "engine/types.h"
#include "kits/pool/spawn_pool.h"
#include "tests/common/test_runtime.h"

namespace {

using engine::GameObject;
using engine::Quat;
using engine::Ref;
using engine::Vec3;
using kits::SpawnPool;

// Counts activations and remembers where its object stood when enabled.
struct PoolProbe : engine::Component {
  int enables = 0;
  int disables = 0;
  Vec3 positionAtEnable{0, 0, 0};
  void OnEnable() override {
    ++enables;
    positionAtEnable = transform().position();
  }
  void OnDisable() override { ++disables; }
};

class PoolTest : public korvadine::test::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    engine::TypeRegistry::Get().Component<PoolProbe>("PoolProbe");
    content_.Write("resources/Test/Bullet.template.json",
                   R"({"name": "Bullet", "components": [{"type": "PoolProbe"}]})");
    content_.Write("resources/Test/Shell.template.json",
                   R"({"name": "Shell", "active": false, "components": [{"type": "PoolProbe"}]})");
    Start();
    pool = rt().CreateGameObject(SpawnPool::kObjectName)->AddComponent<SpawnPool>();
    bullet = rt().resources().Load<engine::Template>("Test/Bullet");
    shell = rt().resources().Load<engine::Template>("Test/Shell");
    ASSERT_NE(bullet, nullptr);
    ASSERT_NE(shell, nullptr);
  }
  GameObject* Spawn(const engine::Template* t, Vec3 at = {0, 0, 0}, engine::Transform* parent = nullptr) {
    return pool->Spawn(*t, at, Quat(1, 0, 0, 0), parent);
  }
  static PoolProbe& ProbeOf(GameObject* o) { return *o->GetComponent<PoolProbe>(); }

  SpawnPool* pool = nullptr;
  const engine::Template* bullet = nullptr;
  const engine::Template* shell = nullptr;
};

TEST_F(PoolTest, FirstSpawnEnablesOnceWhateverTheStoredActiveFlag) {
  for (const engine::Template* t : {bullet, shell}) {
    SCOPED_TRACE(t->path);
    GameObject* o = Spawn(t, {1, 2, 3});
    EXPECT_TRUE(o->activeInHierarchy());
    EXPECT_EQ(ProbeOf(o).enables, 1);
    EXPECT_EQ(ProbeOf(o).positionAtEnable, Vec3(1, 2, 3)) << "placed before OnEnable";
    EXPECT_EQ(o->transform().parent(), &pool->transform());
    EXPECT_TRUE(pool->IsSpawned(o));
  }
  EXPECT_EQ(pool->spawnedCount(), 2u);
  EXPECT_EQ(pool->pooledCount(), 0u);
}

TEST_F(PoolTest, DespawnedInstanceIsReusedAndEnabledAgain) {
  GameObject* first = Spawn(bullet, {1, 0, 0});
  ASSERT_TRUE(pool->Despawn(first));
  EXPECT_FALSE(first->activeSelf());
  EXPECT_EQ(ProbeOf(first).disables, 1);
  EXPECT_FALSE(pool->IsSpawned(first));
  EXPECT_EQ(pool->spawnedCount(), 0u);
  EXPECT_EQ(pool->pooledCount(), 1u);

  GameObject* other = Spawn(shell);
  EXPECT_NE(other, first) << "each template has its own instances";

  GameObject* again = Spawn(bullet, {0, 5, 0}, &other->transform());
  EXPECT_EQ(again, first);
  EXPECT_EQ(ProbeOf(again).enables, 2);
  EXPECT_EQ(ProbeOf(again).positionAtEnable, Vec3(0, 5, 0));
  EXPECT_EQ(again->transform().parent(), &other->transform());

  GameObject* second = Spawn(bullet);
  EXPECT_NE(second, first) << "the only pooled bullet is in use";
  EXPECT_EQ(pool->spawnedCount(), 3u);
  EXPECT_EQ(pool->pooledCount(), 0u);
}

TEST_F(PoolTest, DestroyedInstancesAreNeverReused) {
  GameObject* pooled = Spawn(bullet);
  GameObject* inUse = Spawn(bullet);
  pool->Despawn(pooled);
  Ref<GameObject> pooledRef = pooled;
  rt().Destroy(pooled);
  rt().Destroy(inUse);
  Frames(1);
  ASSERT_FALSE(pooledRef);
  EXPECT_EQ(pool->pooledCount(), 0u);
  EXPECT_EQ(pool->spawnedCount(), 0u);

  GameObject* fresh = Spawn(bullet);
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(fresh->alive());
  EXPECT_EQ(ProbeOf(fresh).enables, 1) << "a new instance, not a dead one";
  EXPECT_EQ(pool->spawnedCount(), 1u);
}

TEST_F(PoolTest, PooledInstanceOutlivesItsSpawnTimeParent) {
  GameObject* holder = rt().CreateGameObject("Holder");
  GameObject* o = Spawn(bullet, {0, 0, 0}, &holder->transform());
  Ref<GameObject> ref = o;
  pool->Despawn(o);
  rt().Destroy(holder);
  Frames(1);
  ASSERT_TRUE(ref);
  EXPECT_EQ(Spawn(bullet), o);
}

TEST_F(PoolTest, DespawnOfWhatThePoolDoesNotHoldIsRefused) {
  GameObject* foreign = rt().CreateGameObject("Foreign");
  GameObject* o = Spawn(bullet);
  EXPECT_FALSE(pool->Despawn(foreign));
  EXPECT_TRUE(foreign->activeSelf());
  EXPECT_FALSE(pool->IsSpawned(foreign));
  EXPECT_FALSE(pool->Despawn(nullptr));

  EXPECT_TRUE(pool->Despawn(o));
  EXPECT_FALSE(pool->Despawn(o)) << "already back in the pool";
  EXPECT_EQ(ProbeOf(o).disables, 1);
  EXPECT_EQ(pool->pooledCount(), 1u);

  auto* otherPool = rt().CreateGameObject("Other Pool")->AddComponent<SpawnPool>();
  GameObject* theirs = otherPool->Spawn(*bullet, {0, 0, 0}, Quat(1, 0, 0, 0));
  EXPECT_FALSE(pool->Despawn(theirs));
  EXPECT_TRUE(otherPool->IsSpawned(theirs));
  EXPECT_TRUE(theirs->activeSelf());
}

TEST_F(PoolTest, OnEnableMaySpawnAndDespawnReentrantly) {
  // An effect that despawns itself at once and spawns a follow-up, as short-lived effects do.
  GameObject* first = Spawn(bullet);
  pool->Despawn(first);
  bool reentered = false;
  struct Hook : engine::Component {
    std::function<void()> fn;
    void OnEnable() override {
      if (fn) fn();
    }
  };
  auto* hook = first->AddComponent<Hook>();
  hook->fn = [&] {
    if (reentered) return;
    reentered = true;
    EXPECT_TRUE(pool->IsSpawned(first));
    for (int i = 0; i < 8; ++i) Spawn(bullet);
    EXPECT_TRUE(pool->Despawn(first));
  };
  EXPECT_EQ(Spawn(bullet), first);
  EXPECT_TRUE(reentered);
  EXPECT_FALSE(pool->IsSpawned(first));
  EXPECT_EQ(pool->spawnedCount(), 8u);
  EXPECT_EQ(pool->pooledCount(), 1u);
}

}  // namespace
