/*
 * Runs a gun on a round count, a cooldown and a reload timer. Update counts both timers down and
 * refills the magazine when the reload ends. TryFire refuses while either runs; otherwise it
 * spends a round, hands the shot to the firing hook and starts the reload after the last one.
 */
#include "kits/tactical_ai/ai_gun.h"

#include <algorithm>

#include "engine/runtime.h"
#include "kits/tactical_ai/tactical_ai_hooks.h"

namespace kits {

void AIGun::Fill() {
  filled_ = true;
  ammo_ = std::max(magazineSize, 1);
}

void AIGun::Start() {
  if (!filled_) Fill();
}

void AIGun::Update() {
  const auto dt = static_cast<float>(runtime().time().deltaTime());
  cooldown_ = std::max(cooldown_ - dt, 0.0f);
  if (reloadLeft_ > 0) {
    reloadLeft_ -= dt;
    if (reloadLeft_ <= 0) {
      reloadLeft_ = 0;
      Fill();
    }
  }
}

engine::Vec3 AIGun::MuzzlePosition() const {
  if (const engine::Transform* m = muzzle.get()) return m->position();
  return transform().TransformPoint(muzzleOffset);
}

bool AIGun::TryFire(const engine::Quat& aim) {
  if (!isActiveAndEnabled() || reloading() || cooldown_ > 0) return false;
  if (!filled_) Fill();
  if (ammo_ <= 0) {
    StartReload();
    return false;
  }
  engine::Random& random = runtime().random();
  const float pitch = random.Range(-spreadX, spreadX);
  const float yaw = random.Range(-spreadY, spreadY);
  const engine::Quat rotation = glm::normalize(aim * engine::QuatFromEuler({pitch, yaw, 0}));
  --ammo_;
  ++shotsFired_;
  // At 6 shots per second this is about 0.167 s; a rate of zero or below means no wait and no
  // division by zero.
  cooldown_ = fireRate > 0 ? 1.0f / fireRate : 0.0f;
  TacticalAiHooksOf(runtime()).Fire(*this, bullet, MuzzlePosition(), rotation);
  if (ammo_ <= 0) StartReload();
  return true;
}

void AIGun::StartReload() {
  if (reloading()) return;
  // The floor keeps reloadLeft_ above zero, so even a reloadTime of 0 passes through Update, which
  // does the refill.
  reloadLeft_ = std::max(reloadTime, 1e-3f);
  TacticalAiHooksOf(runtime()).ReloadStarted(*this);
}

}  // namespace kits
