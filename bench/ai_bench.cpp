// Frames of a match world with soldiers, teammates and zombies alive and moving.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/bench_runtime.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/navigation_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/runtime.h"
#include "kits/creature_ai/creature_ai_hooks.h"
#include "kits/creature_ai/zombie_body.h"
#include "kits/tactical_ai/ai_gun.h"
#include "kits/tactical_ai/ai_target.h"
#include "kits/tactical_ai/aim_rotation.h"
#include "kits/tactical_ai/soldier_brain.h"
#include "kits/tactical_ai/soldier_health.h"
#include "kits/tactical_ai/tactical_ai_hooks.h"

namespace {

using engine::Vec3;

// A shot costs what the game's bullet does: one ray through the map.
struct BenchHooks : kits::TacticalAiHooks, kits::CreatureAiHooks {
  // Fire dereferences this, so it has to be set before the first frame is stepped.
  engine::Runtime* rt = nullptr;
  long shots = 0;
  long blows = 0;
  // The hit is thrown away and no damage is applied here. DoNotOptimize keeps the compiler from
  // dropping the otherwise unused ray, whose cost is the point.
  void Fire(kits::AIGun&, const engine::Template*, const Vec3& p, const engine::Quat& q) override {
    ++shots;
    benchmark::DoNotOptimize(engine::PhysicsWorld::Of(*rt).Raycast(p, q * engine::kForward, 100, 0xD067B3EB));
  }
  void MeleeHit(kits::ZombieBody&, engine::GameObject&, float) override { ++blows; }
};

// Empty component that exists to be the owner passed to both hook installs.
class Owner : public engine::Component {};

// The constructor builds the whole world and warms it up, so a benchmark only has to call Step and
// read the counters.
struct AiMatch {
  korvadine::bench::BenchRuntime b;
  BenchHooks hooks;
  engine::GameObject* player = nullptr;
  int frame = 0;

  void Static(Vec3 centre, Vec3 size) {
    engine::GameObject* o = b.rt->CreateGameObject("Block");
    o->SetStatic(true);
    o->transform().SetPosition(centre);
    o->AddComponent<engine::BoxCollider>()->size = size;
  }
  // 100 m square, a grid of walls and crates so sight, cover and paths all matter.
  void Map() {
    // One metre thick and centred half a metre down, which puts the top at y = 0, the height of
    // the spawn points.
    Static({0, -0.5f, 0}, {100, 1, 100});
    // Gives 49 blocks 13 m apart, with x from -36 to 42 and z from -41 to 37, all on the floor.
    // Even i + j makes a 3 m wall, taller than a body; odd makes a 1.2 m crate, lower than one.
    // Each centre is at half the block's height, so it rests on the ground.
    for (int i = -3; i <= 3; ++i) {
      for (int j = -3; j <= 3; ++j) {
        const Vec3 at{static_cast<float>(i) * 13.0f + 3, 0, static_cast<float>(j) * 13.0f - 2};
        if ((i + j) % 2 == 0) {
          Static(at + Vec3{0, 1.5f, 0}, {1, 3, 6});
        } else {
          Static(at + Vec3{0, 0.6f, 0}, {1.5f, 1.2f, 1.5f});
        }
      }
    }
  }
  // The capsule's centre is at half its height, so the object's origin is at the feet. The agent's
  // radius matches the capsule's.
  void Body(engine::GameObject* o) {
    auto* c = o->AddComponent<engine::CapsuleCollider>();
    c->center = {0, 0.9f, 0};
    c->radius = 0.4f;
    c->height = 1.8f;
    o->AddComponent<engine::NavMeshAgent>()->radius = 0.4f;
  }
  Vec3 SpawnPoint(int k) const {
    const float a = 2.39996f * static_cast<float>(k);  // golden-angle spiral over the map
    // The square root evens out the density over the area. The radius runs from 8 m at k = 0 to
    // about 47.6 m at k = 49, inside the map's 50 m half width; from k = 50 the radii repeat at
    // other angles.
    const float r = 8 + 40 * std::sqrt(static_cast<float>(k % 50) / 50.0f);
    return {r * std::sin(a), 0, r * std::cos(a)};
  }
  void Soldier(int k, kits::SoldierSide side) {
    engine::GameObject* o = b.rt->CreateGameObject("Soldier");
    o->transform().SetPosition(SpawnPoint(k));
    Body(o);
    o->AddComponent<kits::SoldierHealth>();
    o->AddComponent<kits::AITarget>();
    o->AddComponent<kits::AimRotation>();
    o->AddComponent<kits::AIGun>();
    auto* brain = o->AddComponent<kits::SoldierBrain>();
    brain->side = side;
    // With 12 enemies numbered from 0, numbers 0, 3, 6 and 9 wander and the other eight search.
    brain->idleBehaviour = k % 3 == 0 ? kits::IdleBehaviour::Wander : kits::IdleBehaviour::Search;
  }
  void Zombie(int k) {
    engine::GameObject* o = b.rt->CreateGameObject("Zombie");
    o->transform().SetPosition(SpawnPoint(k));
    Body(o);
    o->AddComponent<kits::ZombieBody>();
  }
  AiMatch(int enemies, int teammates, int zombies) {
    Map();
    hooks.rt = b.rt.get();
    auto* owner = b.rt->CreateGameObject("Game")->AddComponent<Owner>();
    kits::InstallTacticalAiHooks(*owner, hooks);
    kits::InstallCreatureAiHooks(*owner, hooks);
    // A bare capsule without an agent: Step places it, and MeanSpeed does not count it.
    player = b.rt->CreateGameObject("PlayerBody");
    player->SetTag("Player");
    auto* c = player->AddComponent<engine::CapsuleCollider>();
    c->center = {0, 1, 0};
    // The number runs on through all three groups, so enemies, teammates and zombies do not share
    // spawn points.
    int k = 0;
    for (int i = 0; i < enemies; ++i) Soldier(k++, kits::SoldierSide::Enemy);
    for (int i = 0; i < teammates; ++i) Soldier(k++, kits::SoldierSide::Teammate);
    for (int i = 0; i < zombies; ++i) Zombie(k++);
    for (int i = 0; i < 180; ++i) Step();  // past the first burst of paths and sightings
  }
  // The player walks a slow circle, so chases and sight keep changing.
  void Step() {
    // Time comes from the frame count, not a clock, so the path is the same in every run. At 0.2
    // rad/s on a 9 m circle the player moves 1.8 m/s and takes about 1885 frames per lap.
    const float t = static_cast<float>(++frame) / 60.0f;
    player->transform().SetPosition({9 * std::sin(t * 0.2f), 0, 9 * std::cos(t * 0.2f)});
    b.rt->Step();
  }
  double MeanSpeed() const {
    double sum = 0;
    int n = 0;
    for (auto* a : b.rt->FindObjectsOfType<engine::NavMeshAgent>()) {
      sum += glm::length(a->velocity());
      ++n;
    }
    return n ? sum / n : 0;
  }
};

// `shots0` is the count after the warm-up, so only shots from the measured frames are averaged.
// The speed is a snapshot after the last frame and shows whether the bodies still move.
void Report(benchmark::State& state, AiMatch& m, long shots0) {
  state.counters["shots_per_frame"] =
      benchmark::Counter(static_cast<double>(m.hooks.shots - shots0), benchmark::Counter::kAvgIterations);
  state.counters["mean_speed"] = m.MeanSpeed();
}

// The match frame: 12 enemies, 5 teammates and 20 zombies.
void BM_AiMatchFrame(benchmark::State& state) {
  // Built outside the timed loop, so neither the setup nor the warm-up frames count.
  AiMatch m(12, 5, 20);
  const long shots0 = m.hooks.shots;
  for (auto _ : state) m.Step();
  Report(state, m, shots0);
}
BENCHMARK(BM_AiMatchFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Growth with the number of bodies: a third enemies, a sixth teammates, the rest zombies.
void BM_AiBodiesFrame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int enemies = n / 3;
  const int teammates = n / 6;
  // The zombies take the rounding remainder, so the total is exactly n: 5 gives 1, 0 and 4, and 50
  // gives 16, 8 and 26.
  AiMatch m(enemies, teammates, n - enemies - teammates);
  const long shots0 = m.hooks.shots;
  for (auto _ : state) m.Step();
  state.counters["bodies"] = n;
  Report(state, m, shots0);
}
BENCHMARK(BM_AiBodiesFrame)->Arg(5)->Arg(50)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
