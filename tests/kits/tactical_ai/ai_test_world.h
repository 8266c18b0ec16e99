#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/math.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/navigation_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/runtime.h"
#include "kits/tactical_ai/ai_gun.h"
#include "kits/tactical_ai/ai_target.h"
#include "kits/tactical_ai/aim_rotation.h"
#include "kits/tactical_ai/soldier_brain.h"
#include "kits/tactical_ai/soldier_health.h"
#include "kits/tactical_ai/tactical_ai_hooks.h"

namespace korvadine::test {

// A 40 m square floor (top at y = 0), a 3 m high wall along z from -5 to 5 at x = 0, and a
// 1.5 m crate at (6, 0, -8).
struct AiWorld {
  static constexpr float kHalf = 20;
  engine::Runtime& rt;

  explicit AiWorld(engine::Runtime& runtime, float half = kHalf) : rt(runtime) {
    Static("Floor", {0, -0.5f, 0}, {2 * half, 1, 2 * half});
    Static("Wall", {0, 1.5f, 0}, {1, 3, 10});
    Static("Crate", {6, 0.75f, -8}, {1.5f, 1.5f, 1.5f});
  }
  engine::GameObject* Static(const char* name, engine::Vec3 centre, engine::Vec3 size) {
    engine::GameObject* o = rt.CreateGameObject(name);
    o->SetStatic(true);
    o->transform().SetPosition(centre);
    o->AddComponent<engine::BoxCollider>()->size = size;
    return o;
  }
  engine::NavigationSystem& nav() { return rt.GetOrCreate<engine::NavigationSystem>(); }

  // The stand-in player: a capsule tagged "Player" standing on the floor.
  engine::GameObject* Player(engine::Vec3 at) {
    engine::GameObject* p = rt.CreateGameObject("PlayerBody");
    p->SetTag("Player");
    p->transform().SetPosition(at);
    auto* c = p->AddComponent<engine::CapsuleCollider>();
    c->center = {0, 1, 0};
    c->radius = 0.4f;
    c->height = 2;
    return p;
  }

  struct SoldierParts {
    engine::GameObject* body;
    kits::SoldierBrain* brain;
    kits::SoldierHealth* health;
    kits::AITarget* sight;
    kits::AIGun* gun;
    engine::NavMeshAgent* agent;  // null for a soldier that stands still
  };
  // A soldier with every part; `walks` false leaves out the agent.
  SoldierParts Soldier(engine::Vec3 at, kits::SoldierSide side = kits::SoldierSide::Enemy, bool walks = true,
                       kits::IdleBehaviour idle = kits::IdleBehaviour::Search) {
    engine::GameObject* o = rt.CreateGameObject(side == kits::SoldierSide::Enemy ? "Enemy" : "Teamer");
    o->transform().SetPosition(at);
    auto* c = o->AddComponent<engine::CapsuleCollider>();
    c->center = {0, 0.9f, 0};
    c->radius = 0.4f;
    c->height = 1.8f;
    auto* health = o->AddComponent<kits::SoldierHealth>();
    engine::NavMeshAgent* agent = nullptr;
    if (walks) {
      agent = o->AddComponent<engine::NavMeshAgent>();
      agent->radius = 0.4f;
    }
    auto* sight = o->AddComponent<kits::AITarget>();
    o->AddComponent<kits::AimRotation>();
    auto* gun = o->AddComponent<kits::AIGun>();
    // Added last: Awake finds the parts above.
    auto* brain = o->AddComponent<kits::SoldierBrain>();
    brain->side = side;
    brain->idleBehaviour = idle;
    return {o, brain, health, sight, gun, agent};
  }
};

inline float DistanceXZ(const engine::Vec3& a, const engine::Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The game's side of the seam, recording what the kit hands it.
struct RecordingTacticalHooks : kits::TacticalAiHooks {
  struct Shot {
    engine::Vec3 position;
    engine::Quat rotation;
    const kits::AIGun* gun;
    friend bool operator==(const Shot&, const Shot&) = default;
  };
  std::vector<Shot> shots;
  std::vector<const kits::SoldierHealth*> deaths;
  int reloads = 0;
  void Fire(kits::AIGun& gun, const engine::Template*, const engine::Vec3& p, const engine::Quat& q) override {
    shots.push_back({p, q, &gun});
  }
  void ReloadStarted(kits::AIGun&) override { ++reloads; }
  void Died(kits::SoldierHealth& body) override { deaths.push_back(&body); }
};

// Owns installed hooks in tests.
class HookOwner : public engine::Component {};

// Degrees between the shot's direction and the line from its muzzle to `point`.
inline float AngleOff(const engine::Vec3& from, const engine::Quat& rotation, const engine::Vec3& point) {
  const engine::Vec3 dir = rotation * engine::kForward;
  const float c = glm::dot(glm::normalize(dir), glm::normalize(point - from));
  return glm::degrees(std::acos(std::clamp(c, -1.0f, 1.0f)));
}

// How far the shot's line passes from `point`.
inline float MissDistance(const engine::Vec3& from, const engine::Quat& rotation, const engine::Vec3& point) {
  const engine::Vec3 dir = rotation * engine::kForward;
  const engine::Vec3 to = point - from;
  return glm::length(to - dir * glm::dot(to, dir));
}

}  // namespace korvadine::test
