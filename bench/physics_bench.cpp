// Queries and the fixed step against a map-sized static scene with a match's worth of bodies.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bench/bench_runtime.h"
#include "engine/physics/physics.h"

namespace {

using engine::PhysicsWorld;
using engine::Vec3;

// The game's bullet and blast masks.
constexpr engine::LayerMask kMasks[] = {0xD067B3EB, 0x9527BFEB, 0xD2FFFFEB};
// Layers the scenery sits on: default, collider, inactive collider, walk-through, factory.
constexpr int kSceneLayers[] = {0, 10, 11, 19, 20};
// Enemy, teammate (the player's box) and zombie bodies.
constexpr int kBodyLayers[] = {25, 14, 27};

// The world the benchmarks below query, built before their timed loops start. Walls, bodies and
// rays all draw from one generator, so adding or reordering a draw shifts everything placed after
// it.
struct MapScene {
  korvadine::bench::BenchRuntime br;
  std::vector<engine::GameObject*> bodies;
  std::vector<Vec3> origins, directions, centres;

  explicit MapScene(int boxes = 400, int bodyCount = 37) {
    // The fixed seed repeats the same layout on every run, so timings can be compared between
    // runs.
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> across(-100, 100), height(0, 8), extent(0.5f, 6), unit(-1, 1);
    engine::Runtime& rt = *br.rt;
    auto wall = [&](Vec3 at, Vec3 size, int layer) {
      engine::GameObject* go = rt.CreateGameObject("Wall");
      go->SetStatic(true);
      go->SetLayer(layer);
      go->transform().SetPosition(at);
      // A draw in -100..100 times 1.8 gives a yaw in -180..180 degrees; the ground takes one too.
      go->transform().SetEulerAngles(Vec3(0, across(rng) * 1.8f, 0));
      go->AddComponent<engine::BoxCollider>()->size = size;
    };
    wall(Vec3(0, -0.5f, 0), Vec3(200, 1, 200), 0);  // the ground
    for (int i = 0; i < boxes; ++i) {
      // The size is drawn first because the centre sits at half its height: a box 3 high is
      // centred at y = 1.5 and rests on the ground's top at y = 0. Heights run from 0.3 to 3.6.
      const Vec3 size(extent(rng), extent(rng) * 0.6f, extent(rng));
      wall(Vec3(across(rng), size.y * 0.5f, across(rng)), size, kSceneLayers[i % 5]);
    }
    for (int i = 0; i < bodyCount; ++i) {
      engine::GameObject* go = rt.CreateGameObject("Body");
      go->SetLayer(kBodyLayers[i % 3]);
      go->transform().SetPosition(Vec3(across(rng), 0, across(rng)));
      auto* capsule = go->AddComponent<engine::CapsuleCollider>();
      capsule->radius = 0.4f;
      capsule->height = 1.8f;
      // Half the height, so the capsule's foot is at the object's own position, y = 0.
      capsule->center = Vec3(0, 0.9f, 0);
      go->AddComponent<engine::Rigidbody>()->isKinematic = true;
      bodies.push_back(go);
    }
    for (int i = 0; i < 1000; ++i) {
      origins.push_back(Vec3(across(rng), 1 + height(rng) * 0.2f, across(rng)));
      // Scaling y by 0.2 keeps the rays mostly level, and the small z offset keeps an all-zero
      // draw from being normalised into NaN.
      directions.push_back(glm::normalize(Vec3(unit(rng), unit(rng) * 0.2f, unit(rng)) + Vec3(0, 0, 1e-3f)));
    }
    for (int i = 0; i < 100; ++i) centres.push_back(Vec3(across(rng), 1, across(rng)));
    rt.Step();  // everything synced and paired once
  }
  PhysicsWorld& world() { return PhysicsWorld::Of(*br.rt); }
};

void BM_Physics_1000Raycasts(benchmark::State& state) {
  MapScene scene;
  PhysicsWorld& w = scene.world();
  std::size_t hits = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < scene.origins.size(); ++i) {
      hits += w.Raycast(scene.origins[i], scene.directions[i], 100, kMasks[i % 3]).has_value();
    }
  }
  benchmark::DoNotOptimize(hits);
  // The 1000 must match the number of origins MapScene draws: 1500 hits over 2 iterations give 75.
  state.counters["hit%"] = 100.0 * static_cast<double>(hits) / static_cast<double>(state.iterations() * 1000);
}
BENCHMARK(BM_Physics_1000Raycasts)->Unit(benchmark::kMicrosecond);

void BM_Physics_1000SphereCasts(benchmark::State& state) {
  MapScene scene;
  PhysicsWorld& w = scene.world();
  std::size_t hits = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < scene.origins.size(); ++i) {
      // Same origins, directions and masks as the raycasts, so the two timings can be set side by
      // side.
      hits += w.SphereCast(scene.origins[i], 0.3f, scene.directions[i], 100, kMasks[i % 3]).has_value();
    }
  }
  benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_Physics_1000SphereCasts)->Unit(benchmark::kMicrosecond);

void BM_Physics_100OverlapSpheres(benchmark::State& state) {
  MapScene scene;
  PhysicsWorld& w = scene.world();
  std::size_t found = 0;
  for (auto _ : state) {
    for (const Vec3& c : scene.centres) found += w.OverlapSphere(c, 5, kMasks[2]).size();
  }
  benchmark::DoNotOptimize(found);
  state.counters["found/query"] = static_cast<double>(found) / static_cast<double>(state.iterations() * 100);
}
BENCHMARK(BM_Physics_100OverlapSpheres)->Unit(benchmark::kMicrosecond);

// One frame's fixed step with every body moved: sync, broadphase, narrowphase, contacts.
void BM_Physics_FixedStepMovingBodies(benchmark::State& state) {
  MapScene scene(400, static_cast<int>(state.range(0)));
  PhysicsWorld& w = scene.world();
  float t = 0;
  for (auto _ : state) {
    t += 0.02f;
    // The 0.05 move turns by 0.02 radians an iteration, so each body circles with a radius of
    // about 2.5 (0.05 / 0.02) and stays near its start however long the benchmark runs.
    for (engine::GameObject* b : scene.bodies) b->transform().Translate(Vec3(std::sin(t), 0, std::cos(t)) * 0.05f);
    w.FixedStep();
  }
}
BENCHMARK(BM_Physics_FixedStepMovingBodies)->Arg(5)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace
