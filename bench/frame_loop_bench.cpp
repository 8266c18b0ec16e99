// Cost of one frame of the engine loop as the scene grows.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/demo.h"
#include "bench/bench_runtime.h"
#include "engine/resources.h"
#include "engine/routine.h"
#include "engine/runtime.h"
#include "engine/template.h"

namespace {

namespace fs = std::filesystem;

// Registers the demo's types before the runtime loads content that names them.
struct BenchRuntime : korvadine::bench::BenchRuntime {
  BenchRuntime() { korvadine::app::RegisterDemoTypes(); }
};

struct Ticker : engine::Component {
  float value = 0;
  void Update() override { value += static_cast<float>(runtime().time().deltaTime()); }
};

// N objects with M updating components each.
void BM_FrameUpdate(benchmark::State& state) {
  BenchRuntime b;
  const auto objects = state.range(0), perObject = state.range(1);
  for (int64_t i = 0; i < objects; ++i) {
    auto* go = b.rt->CreateGameObject("Obj" + std::to_string(i));
    for (int64_t j = 0; j < perObject; ++j) go->AddComponent<Ticker>();
  }
  b.rt->Step();
  for (auto _ : state) b.rt->Step();
  state.counters["components"] = static_cast<double>(objects * perObject);
  state.SetItemsProcessed(state.iterations() * objects * perObject);
}
BENCHMARK(BM_FrameUpdate)->ArgsProduct({{100, 1000, 10000}, {1, 4}})->Unit(benchmark::kMicrosecond);

engine::Routine LongWait() { co_await engine::Wait(1e9); }

// N routines waiting on a timer that never comes due: the scheduler's per-frame scan.
void BM_RoutinesWaiting(benchmark::State& state) {
  BenchRuntime b;
  auto* owner = b.rt->CreateGameObject("Owner")->AddComponent<Ticker>();
  for (int64_t i = 0; i < state.range(0); ++i) owner->StartCoroutine(LongWait());
  for (auto _ : state) b.rt->Step();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RoutinesWaiting)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

engine::Routine LongWaitForChurn() { co_await engine::Wait(1e9); }

// Each frame creates K objects (a parent, a child, two components) and destroys the K made the
// frame before, over a standing population of 1000 objects and R waiting routines (teardown of a
// component must not scan every routine).
void BM_InstantiateDestroyChurn(benchmark::State& state) {
  BenchRuntime b;
  auto* owner = b.rt->CreateGameObject("RoutineOwner")->AddComponent<Ticker>();
  for (int64_t i = 0; i < state.range(1); ++i) owner->StartCoroutine(LongWaitForChurn());
  for (int i = 0; i < 1000; ++i) b.rt->CreateGameObject("Standing")->AddComponent<Ticker>();
  const auto k = state.range(0);
  std::vector<engine::GameObject*> previous;
  for (auto _ : state) {
    for (auto* go : previous) b.rt->Destroy(go);
    previous.clear();
    for (int64_t i = 0; i < k; ++i) {
      auto* go = b.rt->CreateGameObject("Bullet");
      go->AddComponent<Ticker>();
      b.rt->CreateGameObject("Trail", &go->transform())->AddComponent<Ticker>();
      previous.push_back(go);
    }
    b.rt->Step();
  }
  state.SetItemsProcessed(state.iterations() * k);
}
BENCHMARK(BM_InstantiateDestroyChurn)->ArgsProduct({{10, 100}, {0, 10000}})->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// The same churn through a template from the content folder (the demo crate: two objects, one
// component), the way the game spawns bullets and effects.
void BM_TemplateInstantiateDestroy(benchmark::State& state) {
  BenchRuntime b;
  const engine::Template* crate = b.rt->resources().Load<engine::Template>("Demo/Crate");
  if (!crate) {
    state.SkipWithError("Demo/Crate template missing");
    return;
  }
  const auto k = state.range(0);
  std::vector<engine::GameObject*> previous;
  for (auto _ : state) {
    for (auto* go : previous) b.rt->Destroy(go);
    previous.clear();
    for (int64_t i = 0; i < k; ++i) previous.push_back(b.rt->Instantiate(*crate));
    b.rt->Step();
  }
  state.SetItemsProcessed(state.iterations() * k);
}
BENCHMARK(BM_TemplateInstantiateDestroy)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
