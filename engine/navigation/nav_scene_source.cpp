/*
 * Gathers obstacle boxes from the runtime's colliders, then goes over them twice: once for their
 * joint bounds and once to pick the floor height by footprint area.
 */
#include "engine/navigation/nav_scene_source.h"

#include <algorithm>
#include <limits>

#include "engine/physics/collider.h"
#include "engine/runtime.h"

namespace engine {

NavBakeInput CollectStaticColliders(const Runtime& runtime) {
  NavBakeInput in;
  for (const Collider* c : runtime.FindObjectsOfType<Collider>()) {
    if (!c->isActiveAndEnabled() || c->isTrigger || !c->gameObject().isStatic() || c->attachedRigidbody()) continue;
    const Bounds b = c->bounds();
    in.obstacles.push_back({b.min(), b.max()});
  }
  // Leaves before the inverted seed bounds below could end up as the extent.
  if (in.obstacles.empty()) return in;
  constexpr float kBig = std::numeric_limits<float>::max();
  Vec3 lo{kBig, kBig, kBig};
  Vec3 hi{-kBig, -kBig, -kBig};
  for (const NavBox& box : in.obstacles) {
    lo = glm::min(lo, box.min);
    hi = glm::max(hi, box.max);
  }
  in.extentMin = {lo.x, 0, lo.z};
  in.extentMax = {hi.x, 0, hi.z};
  const float mapArea = (hi.x - lo.x) * (hi.z - lo.z);
  float floorArea = 0;
  in.floorY = lo.y;
  for (const NavBox& box : in.obstacles) {
    const float area = (box.max.x - box.min.x) * (box.max.z - box.min.z);
    // On a 20 by 10 map a box needs an area of 100 to qualify; between equal areas the first
    // collected wins.
    if (area >= 0.5f * mapArea && area > floorArea) {
      floorArea = area;
      in.floorY = box.max.y;
    }
  }
  return in;
}

}  // namespace engine
