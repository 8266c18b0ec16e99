// A drawn frame in the window at 1280 x 720 with the game step in it: a level-40 Normal match with
// every body alive and the autopilot playing, the window following it. Each iteration is one
// frame (events, step, world, UI, swap); `median_ms` is the median frame, `soldiers_first` and
// `soldiers_last` the soldiers up at the first and the last. Run it under Xvfb with
// Mesa's software renderer on one core to read it against the 16.7 ms of 60 frames a second:
//   LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=1 xvfb-run -a taskset -c 2 korvadine_bench --benchmark_filter=Window
// Without a display it reports an error and measures nothing.
#ifdef KORVADINE_FRONTEND
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/autopilot/autopilot.h"
#include "app/cli.h"
#include "app/front_end.h"
#include "app/match_command.h"
#include "bench/bench_runtime.h"
#include "engine/runtime.h"
#include "frontend/window_presenter.h"
#include "game/core/archive_data.h"
#include "game/core/game_const.h"
#include "game/core/map_table.h"
#include "game/match/game_manager.h"
#include "kits/tactical_ai/soldier_registry.h"

namespace {

constexpr int kWindowLevel = 40;
constexpr double kSettleSeconds = 3;  // the first soldiers are in by then

void BM_WindowFrame(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display: run under xvfb-run");
    return;
  }
  korvadine::app::RegisterAllTypes();
  korvadine::bench::BenchRuntime br(1);
  engine::Runtime& rt = *br.rt;
  const korvadine::MapTable table = korvadine::MapTable::Load(rt.resources());
  auto& sel = *korvadine::GameConst::GetInstance();
  sel.currentGameType = korvadine::GameType::Normal;
  sel.currentMapLevel = kWindowLevel;
  sel.currentMapName = korvadine::ModeMapButtonName(sel.currentGameType, 1);
  sel.currentTargetSceneName = *table.SceneOf(sel.currentGameType, 1);
  korvadine::ArchiveData::GetInstance()->SetIsAutoAttack(true);
  korvadine::app::WindowOptions options;
  options.watch = true;
  options.paced = false;
  std::string error;
  auto window = korvadine::frontend::WindowPresenter::Open(rt, options, error);
  if (!window) {
    state.SkipWithError(error.c_str());
    return;
  }
  korvadine::app::StartPersistentObjects(rt);
  rt.LoadScene(sel.currentTargetSceneName);
  rt.Step();
  korvadine::app::Autopilot::Join(rt)->SetSkill("expert");
  window->RunUntil([] { return false; }, kSettleSeconds);
  const auto soldiersAtStart = static_cast<double>(kits::SoldierRegistry::Of(rt).brains().size());
  std::vector<double> frames;
  const auto step = rt.config().frameStep;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    window->RunUntil([] { return false; }, step);
    frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    if (!korvadine::GameManager::Instance || korvadine::GameManager::Instance->HasEndRoutineRun()) {
      state.SkipWithError("the match ended before the run did");
      break;
    }
  }
  if (frames.empty()) return;
  std::nth_element(frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(frames.size() / 2), frames.end());
  state.counters["median_ms"] = frames[frames.size() / 2];
  state.counters["soldiers_first"] = soldiersAtStart;
  state.counters["soldiers_last"] = static_cast<double>(kits::SoldierRegistry::Of(rt).brains().size());
}
BENCHMARK(BM_WindowFrame)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace
#endif
