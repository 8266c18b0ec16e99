#include "kits/fpc/crosshair.h"

#include <algorithm>
#include <optional>

#include "engine/runtime.h"
#include "kits/fpc/fpc_hooks.h"

namespace kits {

void Crosshair::Update() {
  if (--countdown_ > 0) return;
  countdown_ = std::max(1, interval);
  Track();
}

engine::Transform* Crosshair::Track() {
  engine::PhysicsWorld& physics = engine::PhysicsWorld::Of(runtime());
  const engine::Vec3 origin = transform().position();
  const engine::Vec3 view = transform().forward();
  engine::Transform* target = nullptr;
  // What lies right under the crosshair wins; the wide sweep, several times the cost of a ray,
  // only looks for a candidate near the view when the ray finds none.
  std::optional<engine::RaycastHit> hit = physics.Raycast(origin, view, range, targetMask);
  if (!hit) hit = physics.SphereCast(origin, assistedRadius, view, range, targetMask);
  if (hit) {
    // The view to the candidate's centre must be clear of everything that blocks sight.
    const engine::Vec3 aimAt = hit->collider->bounds().center;
    const engine::Vec3 toTarget = aimAt - origin;
    const float distance = glm::length(toTarget);
    bool clear = true;
    if (distance > 1e-4f) {
      if (auto blocker = physics.Raycast(origin, toTarget / distance, distance, blockerMask)) {
        clear = blocker->collider == hit->collider;
      }
    }
    if (clear) target = &hit->collider->transform();
  }
  tracked_ = target;
  FpcHooksOf(runtime()).CrosshairTracked(target);
  return target;
}

}  // namespace kits
