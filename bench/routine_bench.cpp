// Cost of the routine scheduler: a frame among many waiting routines, and stopping one by handle.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_runtime.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/runtime.h"

namespace {

struct Holder : engine::Component {};

engine::Routine Sleeper(double seconds) { co_await engine::Wait(seconds); }
engine::Routine RoutineTicker(int* ticks) {
  for (;;) {
    co_await engine::NextFrame();
    ++*ticks;
  }
}

// One frame among N routines whose timers are far off, beside 100 that resume every frame.
void BM_FrameAmongWaitingRoutines(benchmark::State& state) {
  korvadine::bench::BenchRuntime b;
  auto* owner = b.rt->CreateGameObject("Owner")->AddComponent<Holder>();
  for (int64_t i = 0; i < state.range(0); ++i) owner->StartCoroutine(Sleeper(1e6 + static_cast<double>(i)));
  int ticks = 0;
  for (int i = 0; i < 100; ++i) owner->StartCoroutine(RoutineTicker(&ticks));
  b.rt->Step();
  for (auto _ : state) b.rt->Step();
  benchmark::DoNotOptimize(ticks);
  state.counters["waiting"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_FrameAmongWaitingRoutines)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Start a routine and stop it by handle among N waiting ones (a weapon's reload cancelled).
void BM_StartStopAmongWaitingRoutines(benchmark::State& state) {
  korvadine::bench::BenchRuntime b;
  auto* owner = b.rt->CreateGameObject("Owner")->AddComponent<Holder>();
  for (int64_t i = 0; i < state.range(0); ++i) owner->StartCoroutine(Sleeper(1e6));
  engine::Scheduler& scheduler = b.rt->scheduler();
  int64_t n = 0;
  for (auto _ : state) {
    const engine::RoutineHandle h = owner->StartCoroutine(Sleeper(1.0));
    benchmark::DoNotOptimize(scheduler.IsRunning(h));
    scheduler.Stop(h);
    // A frame now and then, as the game would, so stopped timers are dealt with as they are.
    if (++n % 64 == 0) b.rt->Step();
  }
  state.counters["waiting"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_StartStopAmongWaitingRoutines)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kNanosecond);

// N timers spread over one second of frames: the cost per frame of the ones coming due.
void BM_TimersComingDue(benchmark::State& state) {
  korvadine::bench::BenchRuntime b;
  auto* owner = b.rt->CreateGameObject("Owner")->AddComponent<Holder>();
  const int64_t n = state.range(0);
  for (auto _ : state) {
    state.PauseTiming();
    for (int64_t i = 0; i < n; ++i) owner->StartCoroutine(Sleeper(static_cast<double>(i % 60) / 60.0));
    state.ResumeTiming();
    for (int f = 0; f < 61; ++f) b.rt->Step();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_TimersComingDue)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
