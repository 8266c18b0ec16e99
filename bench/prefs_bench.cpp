// Preference writes as the game makes them: a few per frame, durable once the frame is over.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_runtime.h"
#include "engine/device/prefs_store.h"
#include "engine/runtime.h"

namespace {

using korvadine::bench::BenchRuntime;

// One frame holding state.range(0) writes to distinct keys (a kill's counters, a purchase),
// measured through the end of the frame so whatever makes them durable is counted.
void BM_PrefsWritesPerFrame(benchmark::State& state) {
  BenchRuntime b;
  const int writes = static_cast<int>(state.range(0));
  std::vector<std::string> keys;
  for (int k = 0; k < writes; ++k) keys.push_back("KorvadineCounter" + std::to_string(k));
  int value = 0;
  for (auto _ : state) {
    ++value;
    for (const std::string& key : keys) b.rt->prefs().SetInt(key, value);
    b.rt->Step();
  }
  state.SetItemsProcessed(state.iterations() * writes);
}
BENCHMARK(BM_PrefsWritesPerFrame)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

// The same frame with no write, to show what the frame itself costs.
void BM_PrefsFrameWithoutWrites(benchmark::State& state) {
  BenchRuntime b;
  for (auto _ : state) b.rt->Step();
}
BENCHMARK(BM_PrefsFrameWithoutWrites)->Unit(benchmark::kMicrosecond);

}  // namespace
