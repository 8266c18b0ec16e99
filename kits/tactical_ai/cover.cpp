/*
 * Tests candidate points with a ray from the threat's eye and accepts those where static geometry
 * stops it. FindCoverPoint draws its candidates from the navigation grid and also limits how far
 * the blocking surface may be, while HiddenFrom asks the bare ray question for one point. Both go
 * through StaticBlock, so they agree on what blocks.
 */
#include "kits/tactical_ai/cover.h"

#include <cmath>

#include "engine/navigation/navigation_system.h"
#include "engine/runtime.h"

namespace kits {

namespace {

// The static hit that stops the ray, if any.
std::optional<engine::RaycastHit> StaticBlock(engine::Runtime& runtime, const engine::Vec3& from,
                                              const engine::Vec3& to, engine::LayerMask mask) {
  auto hit = engine::PhysicsWorld::Of(runtime).Linecast(from, to, mask, engine::QueryTriggers::Ignore);
  // Only the one reported hit is judged, so a ray that ends on a non-static body counts as
  // unblocked.
  if (!hit || !hit->collider->gameObject().isStatic()) return std::nullopt;
  return hit;
}
}  // namespace

bool HiddenFrom(engine::Runtime& runtime, const engine::Vec3& threatEye, const engine::Vec3& point, float height,
                engine::LayerMask mask) {
  return StaticBlock(runtime, threatEye, point + engine::Vec3{0, height, 0}, mask).has_value();
}

std::optional<engine::Vec3> FindCoverPoint(engine::Runtime& runtime, const CoverQuery& q) {
  auto& nav = runtime.GetOrCreate<engine::NavigationSystem>();
  const engine::NavGrid* grid = nav.grid();
  if (!grid || q.rings < 1 || q.directions < 1) return std::nullopt;
  const std::optional<engine::NavCell> home = grid->NearestWalkable(q.from);
  if (!home) return std::nullopt;
  const std::int32_t region = grid->Region(*home);
  constexpr float kTurn = 6.2831853f;
  for (int ring = 1; ring <= q.rings; ++ring) {
    // With radius 8 and 2 rings, the rings lie at 4 and 8.
    const float dist = q.radius * static_cast<float>(ring) / static_cast<float>(q.rings);
    std::optional<engine::Vec3> best;
    float bestTravel = 0;
    for (int k = 0; k < q.directions; ++k) {
      const float angle = q.startAngle + kTurn * static_cast<float>(k) / static_cast<float>(q.directions);
      const engine::Vec3 probe{q.from.x + dist * std::sin(angle), q.from.y, q.from.z + dist * std::cos(angle)};
      const std::optional<engine::Vec3> spot = nav.SamplePosition(probe, grid->cellSize() * 3);
      if (!spot || grid->Region(grid->CellAt(*spot)) != region) continue;
      // Measured to the snapped spot, not the probe. A spot no nearer than the ring's best is
      // dropped before it costs a ray.
      const float travel = engine::LengthXZ(*spot - q.from);
      if (best && travel >= bestTravel) continue;
      const auto block = StaticBlock(runtime, q.threatEye, *spot + engine::Vec3{0, q.height, 0}, q.mask);
      if (!block || engine::LengthXZ(block->point - *spot) > q.hugDistance) continue;
      best = spot;
      bestTravel = travel;
    }
    if (best) return best;
  }
  return std::nullopt;
}

}  // namespace kits
