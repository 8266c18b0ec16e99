// Whole autopilot matches at level 40, one benchmark per mode, with every system on as
// `korvadine match` runs them: the autopilot plays, soldiers or zombies fight, navigation,
// physics, the HUD, ads and the services run. Each iteration is one frame; a match that ends is
// replaced by the next seed's outside the timing, so the figure is the mean frame of whole
// matches and `x_realtime` the game seconds played per second of it.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/autopilot/autopilot.h"
#include "app/cli.h"
#include "app/match_command.h"
#include "bench/bench_runtime.h"
#include "engine/runtime.h"
#include "game/core/archive_data.h"
#include "game/core/enum_names.h"
#include "game/core/game_const.h"
#include "game/core/game_types.h"
#include "game/core/map_table.h"
#include "game/match/game_manager.h"

namespace {

using korvadine::GameType;

constexpr int kFrameLevel = 40;

struct LiveMatch {
  korvadine::bench::BenchRuntime br;
  LiveMatch(GameType mode, std::uint64_t seed) : br(seed) {
    engine::Runtime& rt = *br.rt;
    const korvadine::MapTable table = korvadine::MapTable::Load(rt.resources());
    auto& sel = *korvadine::GameConst::GetInstance();
    sel.currentGameType = mode;
    sel.currentMapLevel = kFrameLevel;
    sel.currentMapName = korvadine::ModeMapButtonName(mode, 1);
    sel.currentTargetSceneName = *table.SceneOf(mode, 1);
    korvadine::ArchiveData::GetInstance()->SetIsAutoAttack(true);
    korvadine::app::StartPersistentObjects(rt);
    rt.LoadScene(sel.currentTargetSceneName);
    rt.Step();
    korvadine::app::Autopilot::Join(rt)->SetSkill("expert");
  }
  static bool Ended() {
    return !korvadine::GameManager::Instance || korvadine::GameManager::Instance->HasEndRoutineRun();
  }
};

void BM_MatchFrame(benchmark::State& state) {
  korvadine::app::RegisterAllTypes();
  const auto mode = static_cast<GameType>(state.range(0));
  std::uint64_t seed = 1;
  auto match = std::make_unique<LiveMatch>(mode, seed);
  double gameSeconds = 0;
  int matches = 1;
  for (auto _ : state) {
    match->br.rt->Step();
    gameSeconds += match->br.rt->config().frameStep;
    if (LiveMatch::Ended()) {
      state.PauseTiming();
      match.reset();
      match = std::make_unique<LiveMatch>(mode, ++seed);
      ++matches;
      state.ResumeTiming();
    }
  }
  state.counters["x_realtime"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
  state.counters["matches"] = matches;
  state.SetLabel(korvadine::ToString(mode));
}
BENCHMARK(BM_MatchFrame)
    ->Arg(static_cast<int>(GameType::Normal))
    ->Arg(static_cast<int>(GameType::Team))
    ->Arg(static_cast<int>(GameType::Zombie))
    ->Arg(static_cast<int>(GameType::Defuse))
    ->Arg(static_cast<int>(GameType::Challenge))
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);

}  // namespace
