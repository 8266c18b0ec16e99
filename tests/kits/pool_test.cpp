/*
 * Checks the life cycle of pooled template instances: spawn, despawn, reuse and destruction. A
 * probe component counts enables and disables, which shows whether an instance is new or reused
 * and whether it was placed before being enabled. The pool's spawned and pooled counts are checked
 * next to object identity, since an instance may belong to one of the two groups at a time. Later
 * tests destroy instances behind the pool's back, mix two templates or two pools, and call the
 * pool again from inside a spawn.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <set>
#include <vector>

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
  // A new instance reads 1 after its first spawn, and each reuse adds one more, so this tells a
  // fresh object from a recycled one.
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
  // The probe type is registered and the templates are written before Start(), so that loading
  // them can create the component. The shell is stored inactive on purpose, while the bullet is
  // active.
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
  // Without a parent the instance goes under the pool's own transform.
  GameObject* Spawn(const engine::Template* t, Vec3 at = {0, 0, 0}, engine::Transform* parent = nullptr) {
    return pool->Spawn(*t, at, Quat(1, 0, 0, 0), parent);
  }
  // Assumes the object carries a probe, as instances of both templates do.
  static PoolProbe& ProbeOf(GameObject* o) { return *o->GetComponent<PoolProbe>(); }

  SpawnPool* pool = nullptr;
  const engine::Template* bullet = nullptr;
  const engine::Template* shell = nullptr;
};

TEST_F(PoolTest, FirstSpawnEnablesOnceWhateverTheStoredActiveFlag) {
  // The two templates catch opposite mistakes: an inactive one could come out with 0 enables, and
  // an active one with 2 if it were enabled at creation and again by the pool.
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

  // A free bullet is waiting at this point, so handing it out for a shell would show at once.
  GameObject* other = Spawn(shell);
  EXPECT_NE(other, first) << "each template has its own instances";

  // Reuse must apply the new position and parent before enabling, or the probe would record where
  // the bullet stood last time.
  GameObject* again = Spawn(bullet, {0, 5, 0}, &other->transform());
  EXPECT_EQ(again, first);
  EXPECT_EQ(ProbeOf(again).enables, 2);
  EXPECT_EQ(ProbeOf(again).positionAtEnable, Vec3(0, 5, 0));
  EXPECT_EQ(again->transform().parent(), &other->transform());

  GameObject* second = Spawn(bullet);
  EXPECT_NE(second, first) << "the only pooled bullet is in use";
  // The shell, the reused bullet and the new bullet are out.
  EXPECT_EQ(pool->spawnedCount(), 3u);
  EXPECT_EQ(pool->pooledCount(), 0u);
}

TEST_F(PoolTest, DestroyedInstancesAreNeverReused) {
  GameObject* pooled = Spawn(bullet);
  GameObject* inUse = Spawn(bullet);
  pool->Despawn(pooled);
  // The reference turns false when its object dies, which a plain pointer could not show.
  Ref<GameObject> pooledRef = pooled;
  rt().Destroy(pooled);
  rt().Destroy(inUse);
  // Destruction waits for the frame, and after it neither count may include the dead objects.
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

TEST_F(PoolTest, AnInstanceWhoseDestroyIsPendingIsNeverHandedOut) {
  struct Case {
    const char* name;
    bool destroyWhileSpawned;  // destroyed, then despawned by a holder that did not know
    double delay;
  };
  for (const Case c :
       {Case{"pooled, destroyed this frame", false, 0.0}, Case{"pooled, destroyed after a delay", false, 0.5},
        Case{"destroyed this frame, then despawned", true, 0.0}}) {
    SCOPED_TRACE(c.name);
    GameObject* doomed = Spawn(bullet);
    if (c.destroyWhileSpawned) {
      rt().Destroy(doomed, c.delay);
      pool->Despawn(doomed);
    } else {
      pool->Despawn(doomed);
      rt().Destroy(doomed, c.delay);
    }
    // No frame has run since the destroy request, so the doomed object still exists and could be
    // picked by a pool that does not look for pending destruction.
    GameObject* handed = Spawn(bullet);
    EXPECT_NE(handed, doomed);
    Ref<GameObject> handedRef = handed;
    // Runs 0.05 s past the scheduled destroy, for example to 0.55 s for the 0.5 s delay, so a
    // doomed instance handed out by mistake would be gone by now.
    rt().RunFor(c.delay + 0.05);
    ASSERT_TRUE(handedRef) << "the spawn was destroyed under its user";
    EXPECT_TRUE(handed->activeInHierarchy());
    EXPECT_TRUE(pool->IsSpawned(handed));
    // Returns the instance so the next case does not start with one left in use.
    pool->Despawn(handed);
  }
  // The pool object's own destroy takes its pooled instances along.
  GameObject* pooled = Spawn(bullet);
  pool->Despawn(pooled);
  rt().Destroy(&pool->gameObject());
  // The pool's own destroy is still pending too, so it can be called in this frame, but its old
  // instance must not come back.
  EXPECT_NE(Spawn(bullet), pooled);
}

TEST_F(PoolTest, AmongManyOnlyDespawnedInstancesOfTheSameTemplateAreReused) {
  std::vector<GameObject*> bullets, shells;
  for (int i = 0; i < 60; ++i) {
    bullets.push_back(Spawn(bullet));
    shells.push_back(Spawn(shell));
  }
  std::set<GameObject*> freed;
  // Even bullets and odd shells go back, which leaves 30 of each free and 30 of each in use,
  // interleaved.
  for (std::size_t i = 0; i < 60; i += 2) {
    pool->Despawn(bullets[i]);
    pool->Despawn(shells[i + 1]);
    freed.insert(bullets[i]);
  }
  // One freed bullet is destroyed elsewhere, one spawned bullet too.
  GameObject* destroyedFree = bullets[10];
  rt().Destroy(destroyedFree);
  rt().Destroy(bullets[11]);
  Frames(1);
  freed.erase(destroyedFree);
  // Of 120 instances 60 are in use and 60 free; bullet 11 leaves the first group and bullet 10 the
  // second, so each falls to 59.
  EXPECT_EQ(pool->spawnedCount(), 59u);
  EXPECT_EQ(pool->pooledCount(), 59u);

  std::set<GameObject*> reused;
  // The set drops repeats, so handing out the same bullet twice would leave it smaller than the 29
  // expected.
  for (std::size_t i = 0; i < freed.size(); ++i) reused.insert(Spawn(bullet));
  EXPECT_EQ(reused, freed) << "each freed bullet once, no shell, no spawned one, not the destroyed one";
  GameObject* extra = Spawn(bullet);
  EXPECT_EQ(freed.count(extra), 0u);
  EXPECT_EQ(ProbeOf(extra).enables, 1) << "a new instance once the free bullets ran out";
  EXPECT_EQ(pool->pooledCount(), 30u) << "the freed shells";
}

TEST_F(PoolTest, PooledInstanceOutlivesItsSpawnTimeParent) {
  GameObject* holder = rt().CreateGameObject("Holder");
  GameObject* o = Spawn(bullet, {0, 0, 0}, &holder->transform());
  Ref<GameObject> ref = o;
  // Despawning has to take the bullet out from under the holder, or destroying the holder would
  // destroy the pooled child with it.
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
  // A second despawn must change nothing: another disable or a duplicate entry could later give
  // one object to two users.
  EXPECT_FALSE(pool->Despawn(o)) << "already back in the pool";
  EXPECT_EQ(ProbeOf(o).disables, 1);
  EXPECT_EQ(pool->pooledCount(), 1u);

  // Both pools use the same template, so membership has to depend on which pool made the instance.
  auto* otherPool = rt().CreateGameObject("Other Pool")->AddComponent<SpawnPool>();
  GameObject* theirs = otherPool->Spawn(*bullet, {0, 0, 0}, Quat(1, 0, 0, 0));
  EXPECT_FALSE(pool->Despawn(theirs));
  EXPECT_TRUE(otherPool->IsSpawned(theirs));
  EXPECT_TRUE(theirs->activeSelf());
}

TEST_F(PoolTest, OnEnableMaySpawnAndDespawnReentrantly) {
  // An effect that despawns itself at once and spawns a follow-up, as short-lived effects do.
  GameObject* first = Spawn(bullet);
  // Goes back to the pool first, so the hook is attached to an inactive object and runs at the
  // next spawn.
  pool->Despawn(first);
  bool reentered = false;
  struct Hook : engine::Component {
    std::function<void()> fn;
    void OnEnable() override {
      // The function is empty until the test sets it, and calling an empty std::function would
      // throw.
      if (fn) fn();
    }
  };
  auto* hook = first->AddComponent<Hook>();
  hook->fn = [&] {
    if (reentered) return;
    reentered = true;
    EXPECT_TRUE(pool->IsSpawned(first));
    // The one pooled bullet is being spawned right now, so these eight are new. They make the pool
    // grow in the middle of the outer Spawn, which would upset one that held on to a position in
    // its storage.
    for (int i = 0; i < 8; ++i) Spawn(bullet);
    EXPECT_TRUE(pool->Despawn(first));
  };
  // The outer call still returns the object although its own OnEnable has already sent it back.
  EXPECT_EQ(Spawn(bullet), first);
  EXPECT_TRUE(reentered);
  EXPECT_FALSE(pool->IsSpawned(first));
  // The eight nested spawns stay out, and the first bullet is pooled once.
  EXPECT_EQ(pool->spawnedCount(), 8u);
  EXPECT_EQ(pool->pooledCount(), 1u);
}

}  // namespace
