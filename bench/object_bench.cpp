// Costs that scale with bodies: world transform reads by depth, global finds over a populated
// scene, and frames where most components update but few use the other phases.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <string>

#include "bench/bench_runtime.h"
#include "engine/runtime.h"

namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vec3;

// A chain of `depth` parents above a leaf, each offset, turned and scaled a little.
Transform* MakeChain(engine::Runtime& rt, int64_t depth) {
  Transform* parent = nullptr;
  for (int64_t i = 0; i <= depth; ++i) {
    GameObject* go = rt.CreateGameObject("Level" + std::to_string(i), parent);
    go->transform().SetLocalPosition(Vec3(1, 0.5f, 2));
    go->transform().SetLocalEulerAngles(Vec3(0, 15, 5));
    go->transform().SetLocalScale(Vec3(1.1f));
    parent = &go->transform();
  }
  return parent;
}

// A leaf's world position read repeatedly while nothing moves: what a body's sensors do per frame.
void BM_WorldPositionRead(benchmark::State& state) {
  korvadine::bench::BenchRuntime b;
  Transform* leaf = MakeChain(*b.rt, state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(leaf->position());
}
BENCHMARK(BM_WorldPositionRead)->Arg(0)->Arg(1)->Arg(5)->Arg(10);

// World-to-local of a point at the leaf, the inverse a hit test or an aim check asks for.
void BM_InverseTransformPoint(benchmark::State& state) {
  korvadine::bench::BenchRuntime b;
  Transform* leaf = MakeChain(*b.rt, state.range(0));
  const Vec3 p(3, 4, 5);
  for (auto _ : state) benchmark::DoNotOptimize(leaf->InverseTransformPoint(p));
}
BENCHMARK(BM_InverseTransformPoint)->Arg(0)->Arg(5);

// The root of the chain moves every iteration, then the leaf is read: the price of invalidation.
void BM_MoveRootReadLeaf(benchmark::State& state) {
  korvadine::bench::BenchRuntime b;
  Transform* leaf = MakeChain(*b.rt, state.range(0));
  Transform& root = leaf->root();
  float x = 0;
  for (auto _ : state) {
    root.SetLocalPosition(Vec3(x += 0.01f, 0, 0));
    benchmark::DoNotOptimize(leaf->position());
  }
}
BENCHMARK(BM_MoveRootReadLeaf)->Arg(0)->Arg(5);

// 1,000 objects: 100 roots with 9 children each. Returns the last child, the worst case of a walk.
GameObject* Populate(engine::Runtime& rt) {
  GameObject* last = nullptr;
  for (int r = 0; r < 100; ++r) {
    GameObject* root = rt.CreateGameObject("Root" + std::to_string(r));
    for (int c = 0; c < 9; ++c) last = rt.CreateGameObject("Child" + std::to_string(r * 9 + c), &root->transform());
  }
  return last;
}

void BM_FindByName(benchmark::State& state) {
  korvadine::bench::BenchRuntime b;
  Populate(*b.rt);
  for (auto _ : state) benchmark::DoNotOptimize(b.rt->Find("Child899"));
}
BENCHMARK(BM_FindByName);

void BM_FindWithTag(benchmark::State& state) {
  korvadine::bench::BenchRuntime b;
  Populate(*b.rt)->SetTag("Player");
  for (auto _ : state) benchmark::DoNotOptimize(b.rt->FindWithTag("Player"));
}
BENCHMARK(BM_FindWithTag);

struct Marker : engine::Component {};

void BM_FindObjectOfType(benchmark::State& state) {
  korvadine::bench::BenchRuntime b;
  Populate(*b.rt)->AddComponent<Marker>();
  for (auto _ : state) benchmark::DoNotOptimize(b.rt->FindObjectOfType<Marker>());
}
BENCHMARK(BM_FindObjectOfType);

struct UpdateOnly : engine::Component {
  int ticks = 0;
  void Update() override { ++ticks; }
};

// N components that override Update alone: LateUpdate and FixedUpdate have nothing to call.
void BM_FrameUpdateOnlyComponents(benchmark::State& state) {
  korvadine::bench::BenchRuntime b;
  for (int64_t i = 0; i < state.range(0); ++i) {
    b.rt->CreateGameObject(fmt::format("U{}", i))->AddComponent<UpdateOnly>();
  }
  b.rt->Step();
  for (auto _ : state) b.rt->Step();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameUpdateOnlyComponents)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
