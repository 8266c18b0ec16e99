// Whole level-40 matches as `korvadine match` plays them: the shipped scenes, the autopilot at the
// controls, every combat system on. The bench player cannot die: its health is refilled before
// every frame (the game has no invulnerability of its own), so a match runs to its clock or to
// the last enemy down instead of ending at an early death.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "app/autopilot/autopilot.h"
#include "bench/bench_runtime.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/template.h"
#include "game/core/archive_data.h"
#include "game/core/game_const.h"
#include "game/core/map_table.h"
#include "game/core/resource_catalogue.h"
#include "game/match/game_manager.h"
#include "game/register_game.h"
#include "kits/creature_ai/zombie_body.h"
#include "kits/fpc/player_damage_handler.h"
#include "kits/tactical_ai/soldier_health.h"

namespace {

using korvadine::GameManager;
using korvadine::GameType;
using Clock = std::chrono::steady_clock;

constexpr int kLevel = 40;
constexpr std::uint64_t kSeed = 2;

// One match set up the way RunMatch does it (persistent managers, the auto-attack aid, map 1 of
// the mode), on a throwaway data folder.
struct AutoMatch {
  struct Types {
    Types() { korvadine::RegisterGameTypes(); }
  } types;  // before the runtime, which reads the registry
  korvadine::bench::BenchRuntime bench{kSeed};
  engine::Runtime* rt = bench.rt.get();
  kits::PlayerDamageHandler* damage = nullptr;
  int deaths = 0;  // frames that began with the player's health gone (should stay 0)

  AutoMatch(GameType mode, bool manyEnemies) {
    const korvadine::MapTable table = korvadine::MapTable::Load(rt->resources());
    const std::string scene = *table.SceneOf(mode, 1);
    auto& sel = *korvadine::GameConst::GetInstance();
    sel.currentGameType = mode;
    sel.currentMapLevel = kLevel;
    sel.currentMapName = korvadine::ModeMapButtonName(mode, 1);
    sel.currentTargetSceneName = scene;
    if (const auto* once = rt->resources().Load<engine::Template>(korvadine::catalogue::kPersistentObjects.path)) {
      rt->DontDestroyOnLoad(rt->Instantiate(*once));
    }
    auto& archive = *korvadine::ArchiveData::GetInstance();
    archive.SetIsAutoAttack(true);
    if (manyEnemies) archive.SetIsHighEnemyNum(1);
    rt->LoadScene(scene);
    rt->Step();
    korvadine::app::Autopilot::Join(*rt);
    damage = rt->Find("Player")->GetComponent<kits::PlayerDamageHandler>();
  }

  GameManager& driver() const { return *GameManager::Instance; }
  bool Ended() const { return GameManager::Instance && GameManager::Instance->HasEndRoutineRun(); }

  void Step() {
    if (damage->CurrentHealth() <= 0) ++deaths;
    damage->SetHealth(damage->MaxHealth());
    rt->Step();
  }

  // Soldiers and zombies alive now, either side.
  int BodiesAlive() const {
    int n = 0;
    for (const auto* h : rt->FindObjectsOfType<kits::SoldierHealth>()) n += !h->dead();
    for (const auto* z : rt->FindObjectsOfType<kits::ZombieBody>()) n += !z->dead();
    return n;
  }
};

// The frame once the level's bodies are in: the first enemies all up (in Challenge, the eighth
// wave's eleven zombies) and a few seconds of fighting behind them. The clock is held
// so the timed frames never end the match; each repetition is a fresh match, and the counters give
// the median frame and the bodies alive.
void BM_MatchCombatFrame(benchmark::State& state) {
  constexpr int kWave = 8;
  const auto mode = static_cast<GameType>(state.range(0));
  AutoMatch m(mode, true);
  GameManager& driver = m.driver();
  if (mode == GameType::Challenge) {
    for (int i = 0; i < 60 * 900; ++i) {
      driver.SetGameTimeLeft(600);
      m.Step();
      if (driver.CurrentZombieWave() >= kWave && m.BodiesAlive() >= driver.CurrentLiveZombieNum()) break;
    }
    state.counters["wave"] = driver.CurrentZombieWave();
  }
  for (int i = 0; i < 60 * 3; ++i) m.Step();

  std::vector<double> frames;
  frames.reserve(static_cast<std::size_t>(state.max_iterations));
  double bodies = 0;
  int samples = 0;
  for (auto _ : state) {
    driver.SetGameTimeLeft(600);
    const auto t0 = Clock::now();
    m.Step();
    frames.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    if (frames.size() % 60 == 0) {
      state.PauseTiming();
      bodies += m.BodiesAlive();
      ++samples;
      state.ResumeTiming();
    }
  }
  std::sort(frames.begin(), frames.end());
  state.counters["median_us"] = frames.empty() ? 0 : frames[frames.size() / 2];
  state.counters["bodies_alive"] = samples ? bodies / samples : 0;
  state.counters["player_deaths"] = m.deaths;
  state.counters["ended"] = m.Ended();
  state.SetLabel(korvadine::ToString(mode));
}
BENCHMARK(BM_MatchCombatFrame)
    ->DenseRange(static_cast<int>(GameType::Normal), static_cast<int>(GameType::Challenge))
    ->Iterations(1800)
    ->Repetitions(3)
    ->Unit(benchmark::kMicrosecond);

// A whole Normal level-40 match with the game's own settings (as `korvadine match` plays it),
// from the scene load to the end routine; game seconds per wall second is the speed-up over
// real time.
void BM_MatchCombatWhole(benchmark::State& state) {
  double game = 0, wall = 0, frames = 0;
  int ended = 0, deaths = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    AutoMatch m(GameType::Normal, false);
    while (!m.Ended() && m.rt->time().time() < 1000) m.Step();
    wall += std::chrono::duration<double>(Clock::now() - t0).count();
    game += m.rt->time().time();
    frames += static_cast<double>(m.rt->time().frameCount());
    ended += m.Ended();
    deaths += m.deaths;
    state.counters["kills"] = m.driver().KillEnemyNum();
    state.SetLabel(GameManager::EndCauseName(m.driver().MatchEndCause()));
  }
  state.counters["game_s_per_wall_s"] = game / wall;
  state.counters["game_s"] = game / static_cast<double>(state.iterations());
  state.counters["us_per_frame"] = wall * 1e6 / frames;
  state.counters["player_deaths"] = deaths;
  state.counters["ended"] = ended;
}
BENCHMARK(BM_MatchCombatWhole)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

}  // namespace
