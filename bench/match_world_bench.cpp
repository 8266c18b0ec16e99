// Queries and frames on the shipped match maps: rays and overlaps with the bullets' masks, path
// requests on the big arena scene, and whole match frames with soldiers fighting.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_runtime.h"
#include "engine/navigation/navigation_system.h"
#include "engine/physics/physics.h"
#include "engine/random.h"
#include "engine/runtime.h"
#include "game/core/archive_data.h"
#include "game/core/game_const.h"
#include "game/match/game_manager.h"
#include "game/register_game.h"
#include "kits/fpc/player_damage_handler.h"

namespace {

using engine::Vec3;

constexpr std::uint32_t kEnemyBulletMask = 0xD067B3EB;
constexpr std::uint32_t kPlayerBulletMask = 0x9527BFEB;

// A match of `mode` at `level` on `scene`, its first frames run.
struct Match {
  korvadine::bench::BenchRuntime br;
  explicit Match(const char* scene, korvadine::GameType mode = korvadine::GameType::Normal, int level = 10) {
    korvadine::RegisterGameTypes();
    engine::Runtime& rt = *br.rt;
    auto& sel = *korvadine::GameConst::GetInstance();
    sel.currentGameType = mode;
    sel.currentMapLevel = level;
    sel.currentTargetSceneName = scene;
    korvadine::ArchiveData::GetInstance()->SetIsHighEnemyNum(1);
    rt.LoadScene(scene);
    rt.Step();
    rt.Step();
  }
  engine::Runtime& rt() { return *br.rt; }
};

// Rays across the map between random points a body's height up, as bullets and sight checks cast.
void BM_MapRaycast(benchmark::State& state) {
  Match m("Scene1");
  engine::Random random(3);
  std::vector<std::pair<Vec3, Vec3>> rays;
  for (int i = 0; i < 1024; ++i) {
    const Vec3 from{random.Range(-60.0f, 60.0f), 1.4f, random.Range(-50.0f, 50.0f)};
    const Vec3 to{random.Range(-60.0f, 60.0f), 1.2f, random.Range(-50.0f, 50.0f)};
    rays.emplace_back(from, glm::normalize(to - from));
  }
  const std::uint32_t mask = state.range(0) == 0 ? kEnemyBulletMask : kPlayerBulletMask;
  std::size_t i = 0, hits = 0;
  for (auto _ : state) {
    const auto& [from, dir] = rays[i++ & 1023];
    hits += engine::Physics::Raycast(from, dir, 100, mask).has_value();
  }
  state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
  state.SetLabel(state.range(0) == 0 ? "enemy mask 0xD067B3EB" : "player mask 0x9527BFEB");
}
BENCHMARK(BM_MapRaycast)->Arg(0)->Arg(1);

// A grenade-sized overlap somewhere on the map.
void BM_MapOverlapSphere(benchmark::State& state) {
  Match m("Scene1");
  engine::Random random(4);
  std::vector<Vec3> centres;
  for (int i = 0; i < 1024; ++i) centres.push_back({random.Range(-60.0f, 60.0f), 1, random.Range(-50.0f, 50.0f)});
  std::size_t i = 0, found = 0;
  for (auto _ : state) found += engine::Physics::OverlapSphere(centres[i++ & 1023], 5, kPlayerBulletMask).size();
  state.counters["colliders"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MapOverlapSphere);

// Path requests on the big arena scene: between two points of one arena, as a soldier asks, or
// across the map into other (walled-off) arenas, where the nearest reachable point is the answer.
void BM_MapPath(benchmark::State& state) {
  Match m("Scene1");
  auto& nav = m.rt().GetOrCreate<engine::NavigationSystem>();
  const bool across = state.range(0) == 1;
  engine::Random random(5);
  std::vector<std::pair<Vec3, Vec3>> pairs;
  while (pairs.size() < 256) {
    const Vec3 centre{random.Range(-60.0f, 60.0f), 0, random.Range(-50.0f, 50.0f)};
    const Vec3 other = across ? Vec3{random.Range(-60.0f, 60.0f), 0, random.Range(-50.0f, 50.0f)} : centre;
    const auto a = nav.RandomPointNear(centre, 10);
    const auto b = nav.RandomPointNear(other, 10);
    if (a && b) pairs.emplace_back(*a, *b);
  }
  std::size_t i = 0, corners = 0;
  for (auto _ : state) {
    const auto& [from, to] = pairs[i++ % pairs.size()];
    corners += nav.FindPath(from, to).corners.size();
  }
  state.counters["corners"] = static_cast<double>(corners) / static_cast<double>(state.iterations());
  state.SetLabel(across ? "across arenas" : "within an arena");
}
BENCHMARK(BM_MapPath)->Arg(0)->Arg(1);

// Whole frames of a level-10 match once its soldiers (or a Challenge wave) are in and fighting.
// The player cannot die and the clock is held, so the match goes on for as long as it is timed.
void BM_MapMatchFrame(benchmark::State& state) {
  const char* scenes[] = {"Outpost", "Warehouse", "Scene1", "Challenge"};
  const auto which = static_cast<std::size_t>(state.range(0));
  Match m(scenes[which], which == 3 ? korvadine::GameType::Challenge : korvadine::GameType::Normal);
  auto* damage = m.rt().Find("Player")->GetComponent<kits::PlayerDamageHandler>();
  damage->maxHealth = 1e9f;
  damage->SetHealth(1e9f);
  korvadine::GameManager& driver = *korvadine::GameManager::Instance;
  m.rt().RunUntil([] { return false; }, 8);
  for (auto _ : state) {
    driver.SetGameTimeLeft(600);
    m.rt().Step();
  }
  state.counters["enemies_alive"] = driver.EnemyLiveCount();
  state.counters["zombies_alive"] = driver.CurrentLiveZombieNum();
  state.SetLabel(scenes[which]);
}
BENCHMARK(BM_MapMatchFrame)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace
