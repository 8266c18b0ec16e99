// Event dispatch against a plain callback loop and archive access against the raw store (whole
// match frames are in match_frame_bench.cpp).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/bench_runtime.h"
#include "engine/device/prefs_store.h"
#include "engine/object.h"
#include "engine/runtime.h"
#include "game/core/archive_data.h"
#include "game/core/event_dispatcher.h"
#include "game/register_game.h"

namespace {

namespace fs = std::filesystem;

struct GameRuntime : korvadine::bench::BenchRuntime {
  GameRuntime() { korvadine::RegisterGameTypes(); }
};

template <class Base>
struct SinkOn : Base {
  long long total = 0;
  void Zero() { ++total; }
  void One(int a) { total += a; }
  void Two(int a, float b) { total += a + static_cast<long long>(b); }
  void Three(int a, float b, bool c) { total += a + static_cast<long long>(b) + c; }
};
struct Plain {};
using Sink = SinkOn<Plain>;
// Receivers that are engine objects: each call first checks the receiver is still alive.
using ObjectSink = SinkOn<engine::Object>;

template <int Arity>
void Trigger(korvadine::EventManager& bus) {
  if constexpr (Arity == 0) bus.TriggerEvent("E");
  if constexpr (Arity == 1) bus.TriggerEvent("E", 1);
  if constexpr (Arity == 2) bus.TriggerEvent("E", 1, 2.0f);
  if constexpr (Arity == 3) bus.TriggerEvent("E", 1, 2.0f, true);
}

template <int Arity>
void BM_EventTrigger(benchmark::State& state) {
  GameRuntime g;
  auto& bus = korvadine::Events();
  std::vector<Sink> sinks(static_cast<std::size_t>(state.range(0)));
  for (auto& s : sinks) {
    if constexpr (Arity == 0) bus.AddEventListener("E", &s, &Sink::Zero);
    if constexpr (Arity == 1) bus.AddEventListener("E", &s, &Sink::One);
    if constexpr (Arity == 2) bus.AddEventListener("E", &s, &Sink::Two);
    if constexpr (Arity == 3) bus.AddEventListener("E", &s, &Sink::Three);
  }
  for (auto _ : state) Trigger<Arity>(bus);
  benchmark::DoNotOptimize(sinks.front().total);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The by-name floor: the same member calls through std::function in a vector, looked up by name.
template <int Arity>
void BM_FunctionLoopFloor(benchmark::State& state) {
  std::vector<Sink> sinks(static_cast<std::size_t>(state.range(0)));
  std::unordered_map<std::string, std::vector<std::function<void(int, float, bool)>>> table;
  auto& list = table["E"];
  for (auto& s : sinks) {
    list.push_back([&s](int a, float b, bool c) {
      if constexpr (Arity == 0) s.Zero();
      if constexpr (Arity == 1) s.One(a);
      if constexpr (Arity == 2) s.Two(a, b);
      if constexpr (Arity == 3) s.Three(a, b, c);
    });
  }
  for (auto _ : state) {
    for (auto& fn : table.find("E")->second) fn(1, 2.0f, true);
  }
  benchmark::DoNotOptimize(sinks.front().total);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Typed keys, one per arity, and what a typed trigger passes.
constexpr korvadine::EventKey<> kKey0{"E"};
constexpr korvadine::EventKey<int> kKey1{"E"};
constexpr korvadine::EventKey<int, float> kKey2{"E"};
constexpr korvadine::EventKey<int, float, bool> kKey3{"E"};

template <int Arity, class Receiver>
void SubscribeTyped(korvadine::EventManager& bus, Receiver& r) {
  if constexpr (Arity == 0) bus.AddEventListener(kKey0, &r, &Receiver::Zero);
  if constexpr (Arity == 1) bus.AddEventListener(kKey1, &r, &Receiver::One);
  if constexpr (Arity == 2) bus.AddEventListener(kKey2, &r, &Receiver::Two);
  if constexpr (Arity == 3) bus.AddEventListener(kKey3, &r, &Receiver::Three);
}

template <int Arity>
void TriggerTyped(korvadine::EventManager& bus) {
  if constexpr (Arity == 0) bus.TriggerEvent(kKey0);
  if constexpr (Arity == 1) bus.TriggerEvent(kKey1, 1);
  if constexpr (Arity == 2) bus.TriggerEvent(kKey2, 1, 2.0f);
  if constexpr (Arity == 3) bus.TriggerEvent(kKey3, 1, 2.0f, true);
}

// Typed dispatch on receivers that are not engine objects (no lifetime check).
template <int Arity>
void BM_EventTriggerTyped(benchmark::State& state) {
  GameRuntime g;
  auto& bus = korvadine::Events();
  std::vector<Sink> sinks(static_cast<std::size_t>(state.range(0)));
  for (auto& s : sinks) SubscribeTyped<Arity>(bus, s);
  for (auto _ : state) TriggerTyped<Arity>(bus);
  benchmark::DoNotOptimize(sinks.front().total);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Typed dispatch to callables with the plain loop's own lambdas: the same handler bodies behind
// one indirect call each, so the gap to BM_PlainLoopFloor is the bus alone.
template <int Arity>
void BM_EventTriggerTypedCallable(benchmark::State& state) {
  GameRuntime g;
  auto& bus = korvadine::Events();
  std::vector<Sink> sinks(static_cast<std::size_t>(state.range(0)));
  for (auto& s : sinks) {
    if constexpr (Arity == 0) bus.AddEventListener(kKey0, &s, "sink", [&s] { s.Zero(); });
    if constexpr (Arity == 1) bus.AddEventListener(kKey1, &s, "sink", [&s](int a) { s.One(a); });
    if constexpr (Arity == 2) bus.AddEventListener(kKey2, &s, "sink", [&s](int a, float b) { s.Two(a, b); });
    if constexpr (Arity == 3) {
      bus.AddEventListener(kKey3, &s, "sink", [&s](int a, float b, bool c) { s.Three(a, b, c); });
    }
  }
  for (auto _ : state) TriggerTyped<Arity>(bus);
  benchmark::DoNotOptimize(sinks.front().total);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The same on engine objects.
template <int Arity>
void BM_EventTriggerTypedOnObjects(benchmark::State& state) {
  GameRuntime g;
  auto& bus = korvadine::Events();
  std::vector<std::unique_ptr<ObjectSink>> sinks;
  for (long i = 0; i < state.range(0); ++i) {
    sinks.push_back(std::make_unique<ObjectSink>());
    SubscribeTyped<Arity>(bus, *sinks.back());
  }
  for (auto _ : state) TriggerTyped<Arity>(bus);
  benchmark::DoNotOptimize(sinks.front()->total);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The floor for typed dispatch: a plain loop over std::function of the event's own signature,
// no name lookup, no snapshot, no checks. Its lambdas inline the sink's body, as the bus's
// callables do (BM_EventTriggerTypedCallable); member-function handlers are set against the
// bound-member floor below.
template <int Arity>
void BM_PlainLoopFloor(benchmark::State& state) {
  std::vector<Sink> sinks(static_cast<std::size_t>(state.range(0)));
  if constexpr (Arity == 0) {
    std::vector<std::function<void()>> list;
    for (auto& s : sinks) list.push_back([&s] { s.Zero(); });
    for (auto _ : state) {
      for (auto& fn : list) fn();
    }
  }
  if constexpr (Arity == 1) {
    std::vector<std::function<void(int)>> list;
    for (auto& s : sinks) list.push_back([&s](int a) { s.One(a); });
    for (auto _ : state) {
      for (auto& fn : list) fn(1);
    }
  }
  if constexpr (Arity == 2) {
    std::vector<std::function<void(int, float)>> list;
    for (auto& s : sinks) list.push_back([&s](int a, float b) { s.Two(a, b); });
    for (auto _ : state) {
      for (auto& fn : list) fn(1, 2.0f);
    }
  }
  if constexpr (Arity == 3) {
    std::vector<std::function<void(int, float, bool)>> list;
    for (auto& s : sinks) list.push_back([&s](int a, float b, bool c) { s.Three(a, b, c); });
    for (auto _ : state) {
      for (auto& fn : list) fn(1, 2.0f, true);
    }
  }
  benchmark::DoNotOptimize(sinks.front().total);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The floor for member-function handlers: the same handlers as the bus holds them (a receiver and
// a member function pointer) in std::function, called in a plain loop. The gap between the two
// floors is the member-pointer call a bus of run-time handlers cannot inline.
template <int Arity>
void BM_BoundMemberLoopFloor(benchmark::State& state) {
  std::vector<Sink> sinks(static_cast<std::size_t>(state.range(0)));
  if constexpr (Arity == 0) {
    std::vector<std::function<void()>> list;
    for (auto& s : sinks) list.push_back(std::bind_front(&Sink::Zero, &s));
    for (auto _ : state) {
      for (auto& fn : list) fn();
    }
  }
  if constexpr (Arity == 1) {
    std::vector<std::function<void(int)>> list;
    for (auto& s : sinks) list.push_back(std::bind_front(&Sink::One, &s));
    for (auto _ : state) {
      for (auto& fn : list) fn(1);
    }
  }
  if constexpr (Arity == 2) {
    std::vector<std::function<void(int, float)>> list;
    for (auto& s : sinks) list.push_back(std::bind_front(&Sink::Two, &s));
    for (auto _ : state) {
      for (auto& fn : list) fn(1, 2.0f);
    }
  }
  if constexpr (Arity == 3) {
    std::vector<std::function<void(int, float, bool)>> list;
    for (auto& s : sinks) list.push_back(std::bind_front(&Sink::Three, &s));
    for (auto _ : state) {
      for (auto& fn : list) fn(1, 2.0f, true);
    }
  }
  benchmark::DoNotOptimize(sinks.front().total);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

#define KORVADINE_EVENT_BENCH(N)                                          \
  BENCHMARK(BM_EventTrigger<N>)->Arg(1)->Arg(10)->Arg(100);               \
  BENCHMARK(BM_FunctionLoopFloor<N>)->Arg(1)->Arg(10)->Arg(100);          \
  BENCHMARK(BM_EventTriggerTyped<N>)->Arg(1)->Arg(10)->Arg(100);          \
  BENCHMARK(BM_EventTriggerTypedCallable<N>)->Arg(1)->Arg(10)->Arg(100);  \
  BENCHMARK(BM_EventTriggerTypedOnObjects<N>)->Arg(1)->Arg(10)->Arg(100); \
  BENCHMARK(BM_PlainLoopFloor<N>)->Arg(1)->Arg(10)->Arg(100);             \
  BENCHMARK(BM_BoundMemberLoopFloor<N>)->Arg(1)->Arg(10)->Arg(100);
KORVADINE_EVENT_BENCH(0)
KORVADINE_EVENT_BENCH(1)
KORVADINE_EVENT_BENCH(2)
KORVADINE_EVENT_BENCH(3)

void BM_ArchiveGetMoney(benchmark::State& state) {
  GameRuntime g;
  auto* archive = korvadine::ArchiveData::GetInstance();
  archive->SetPlayerMoney(100);
  for (auto _ : state) benchmark::DoNotOptimize(archive->GetPlayerMoney());
}
BENCHMARK(BM_ArchiveGetMoney);

void BM_StoreGetInt(benchmark::State& state) {
  GameRuntime g;
  g.rt->prefs().SetInt("KorvadinePlayerMoney", 100);
  for (auto _ : state) benchmark::DoNotOptimize(g.rt->prefs().GetInt("KorvadinePlayerMoney", 0));
}
BENCHMARK(BM_StoreGetInt);

void BM_ArchiveSetMoney(benchmark::State& state) {
  GameRuntime g;
  auto* archive = korvadine::ArchiveData::GetInstance();
  int i = 0;
  for (auto _ : state) archive->SetPlayerMoney(++i);
}
BENCHMARK(BM_ArchiveSetMoney)->Unit(benchmark::kMicrosecond);

void BM_StoreSetInt(benchmark::State& state) {
  GameRuntime g;
  int i = 0;
  for (auto _ : state) g.rt->prefs().SetInt("KorvadinePlayerMoney", ++i);
}
BENCHMARK(BM_StoreSetInt)->Unit(benchmark::kMicrosecond);

}  // namespace
