// Cost of a spawn and a despawn from the spawn pool as the pool grows.
#include <benchmark/benchmark.h>

#include <vector>

#include "app/demo.h"
#include "bench/bench_runtime.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/template.h"
#include "kits/pool/spawn_pool.h"

namespace {

// Registers the demo's types before the runtime loads the crate template that names them.
struct PoolRuntime : korvadine::bench::BenchRuntime {
  PoolRuntime() { korvadine::app::RegisterDemoTypes(); }
};

// A pool and the crate it spawns; the crate is null (and the benchmark skipped) when missing.
struct PoolSetup {
  PoolRuntime b;
  const engine::Template* crate = nullptr;
  kits::SpawnPool* pool = nullptr;

  explicit PoolSetup(benchmark::State& state) {
    crate = b.rt->resources().Load<engine::Template>("Demo/Crate");
    if (!crate) {
      state.SkipWithError("Demo/Crate template missing");
      return;
    }
    pool = b.rt->CreateGameObject(kits::SpawnPool::kObjectName)->AddComponent<kits::SpawnPool>();
  }
};

// N instances in use (bullets in flight) and one cycling: spawn it, despawn it.
void BM_SpawnDespawnBesideInUse(benchmark::State& state) {
  PoolSetup setup(state);
  if (!setup.crate) return;
  const engine::Template* crate = setup.crate;
  kits::SpawnPool* pool = setup.pool;
  const engine::Quat identity(1, 0, 0, 0);
  for (int64_t i = 0; i < state.range(0); ++i) pool->Spawn(*crate, {0, 0, 0}, identity);
  pool->Despawn(pool->Spawn(*crate, {0, 0, 0}, identity));
  for (auto _ : state) {
    engine::GameObject* o = pool->Spawn(*crate, {1, 2, 3}, identity);
    pool->Despawn(o);
  }
  state.counters["in_use"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_SpawnDespawnBesideInUse)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A burst of K spawns from a pool holding K despawned instances, then K despawns.
void BM_SpawnBurstFromFullPool(benchmark::State& state) {
  PoolSetup setup(state);
  if (!setup.crate) return;
  const engine::Template* crate = setup.crate;
  kits::SpawnPool* pool = setup.pool;
  const engine::Quat identity(1, 0, 0, 0);
  const auto k = state.range(0);
  std::vector<engine::GameObject*> burst;
  for (int64_t i = 0; i < k; ++i) burst.push_back(pool->Spawn(*crate, {0, 0, 0}, identity));
  for (auto* o : burst) pool->Despawn(o);
  for (auto _ : state) {
    burst.clear();
    for (int64_t i = 0; i < k; ++i) burst.push_back(pool->Spawn(*crate, {0, 0, 0}, identity));
    for (auto* o : burst) pool->Despawn(o);
  }
  state.SetItemsProcessed(state.iterations() * k);
}
BENCHMARK(BM_SpawnBurstFromFullPool)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
