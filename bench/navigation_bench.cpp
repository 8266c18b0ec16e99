// Path requests on a 100 m x 100 m map with a few hundred obstacles, and frames of agents walking it.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_runtime.h"
#include "engine/navigation/nav_grid.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/nav_path.h"
#include "engine/navigation/navigation_system.h"
#include "engine/random.h"
#include "engine/runtime.h"

namespace {

using engine::Vec3;

constexpr float kMapSize = 100;
constexpr int kObstacles = 300;

// Crates, walls and buildings from a fixed seed, none over the four corners where long paths start.
engine::NavBakeInput Map() {
  engine::NavBakeInput in;
  in.extentMin = {0, 0, 0};
  in.extentMax = {kMapSize, 0, kMapSize};
  engine::Random random(42);
  while (in.obstacles.size() < kObstacles) {
    const float w = random.Range(0.8f, 8.0f);
    const float d = random.Range(0.8f, 8.0f);
    const float x = random.Range(0.0f, kMapSize - w);
    const float z = random.Range(0.0f, kMapSize - d);
    const bool nearCorner = (x < 6 || x + w > kMapSize - 6) && (z < 6 || z + d > kMapSize - 6);
    if (nearCorner) continue;
    in.obstacles.push_back({{x, 0, z}, {x + w, random.Range(1.0f, 6.0f), z + d}});
  }
  return in;
}

std::vector<Vec3> OpenPoints(const engine::NavGrid& grid, int count, std::uint64_t seed) {
  engine::Random random(seed);
  std::vector<Vec3> points;
  while (static_cast<int>(points.size()) < count) {
    const Vec3 p{random.Range(0.0f, kMapSize), 0, random.Range(0.0f, kMapSize)};
    if (grid.Walkable(grid.CellAt(p))) points.push_back(p);
  }
  return points;
}

// One request between two random open points; the cost a soldier or zombie pays for a new goal.
void BM_NavPathRandomPair(benchmark::State& state) {
  const engine::NavGrid grid = engine::NavGrid::Bake(Map());
  const std::vector<Vec3> from = OpenPoints(grid, 512, 1);
  const std::vector<Vec3> to = OpenPoints(grid, 512, 2);
  engine::NavPathFinder finder;
  std::size_t i = 0;
  std::size_t expanded = 0;
  for (auto _ : state) {
    const engine::NavPath path = finder.Find(grid, from[i], to[i]);
    benchmark::DoNotOptimize(path.corners.data());
    expanded += finder.lastExpansions();
    i = (i + 1) % from.size();
  }
  state.counters["cells"] = static_cast<double>(grid.width() * grid.height());
  state.counters["expanded"] = benchmark::Counter(static_cast<double>(expanded), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_NavPathRandomPair)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Corner to opposite corner: the longest request the map has.
void BM_NavPathAcrossTheMap(benchmark::State& state) {
  const engine::NavGrid grid = engine::NavGrid::Bake(Map());
  engine::NavPathFinder finder;
  for (auto _ : state) {
    const engine::NavPath path = finder.Find(grid, {1, 0, 1}, {kMapSize - 1, 0, kMapSize - 1});
    benchmark::DoNotOptimize(path.corners.data());
  }
  state.counters["expanded"] = static_cast<double>(finder.lastExpansions());
}
BENCHMARK(BM_NavPathAcrossTheMap)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The bake itself, done once per scene load.
void BM_NavBake(benchmark::State& state) {
  const engine::NavBakeInput in = Map();
  for (auto _ : state) {
    engine::NavGrid grid = engine::NavGrid::Bake(in);
    benchmark::DoNotOptimize(grid.walkableCount());
  }
}
BENCHMARK(BM_NavBake)->Unit(benchmark::kMicrosecond);

// A whole frame with N agents walking between random goals: each picks a new one on arrival.
void BM_NavAgentsFrame(benchmark::State& state) {
  korvadine::bench::BenchRuntime b;
  auto& nav = b.rt->GetOrCreate<engine::NavigationSystem>();
  nav.Bake(Map());
  const std::vector<Vec3> goals = OpenPoints(*nav.grid(), 1024, 3);
  const std::vector<Vec3> starts = OpenPoints(*nav.grid(), static_cast<int>(state.range(0)), 4);
  std::vector<engine::NavMeshAgent*> agents;
  for (const Vec3& s : starts) {
    engine::GameObject* o = b.rt->CreateGameObject("Agent");
    o->transform().SetPosition(s);
    agents.push_back(o->AddComponent<engine::NavMeshAgent>());
  }
  std::size_t next = 0;
  std::size_t requests = 0;
  const auto retarget = [&] {
    for (engine::NavMeshAgent* a : agents) {
      if (a->pathPending() || (a->hasPath() && a->remainingDistance() > 0.5f)) continue;
      a->SetDestination(goals[next]);
      next = (next + 1) % goals.size();
      ++requests;
    }
  };
  for (int i = 0; i < 120; ++i) {  // past the first burst of requests
    retarget();
    b.rt->Step();
  }
  requests = 0;
  double walked = 0;
  for (auto _ : state) {
    retarget();
    b.rt->Step();
  }
  for (engine::NavMeshAgent* a : agents) walked += glm::length(a->velocity());
  state.counters["agents"] = static_cast<double>(state.range(0));
  // New goals per frame, and the mean speed at the end: the agents are walking, not stuck.
  state.counters["goals_per_frame"] =
      benchmark::Counter(static_cast<double>(requests), benchmark::Counter::kAvgIterations);
  state.counters["mean_speed"] = walked / static_cast<double>(agents.size());
}
BENCHMARK(BM_NavAgentsFrame)
    ->Arg(5)
    ->Arg(40)
    ->Arg(50)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
