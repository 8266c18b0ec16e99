#pragma once

#include <optional>

#include "engine/math.h"
#include "engine/physics/physics.h"

namespace engine {
class Runtime;
}

namespace kits {

// Where to look for a hiding place: walkable points on rings round `from`, each tested with one
// ray from the threat's eye to the point at `height`. A point counts when static geometry stops
// that ray within `hugDistance` of it (the body crouches against a wall or crate).
struct CoverQuery {
  engine::Vec3 from{0, 0, 0};
  engine::Vec3 threatEye{0, 0, 0};
  float radius = 8;
  float height = 1.2f;
  float hugDistance = 2.5f;
  int rings = 2;
  int directions = 8;
  float startAngle = 0;  // radians; a random one keeps bodies from all picking the same spot
  engine::LayerMask mask = engine::kDefaultRaycastLayers;
};

// The nearest such point that can be walked to from `from`, inner ring first; none without a
// walkable grid or when nothing hides. At most rings × directions rays.
std::optional<engine::Vec3> FindCoverPoint(engine::Runtime& runtime, const CoverQuery& query);

// Whether static geometry stops the ray from `threatEye` to `point` raised by `height`.
bool HiddenFrom(engine::Runtime& runtime, const engine::Vec3& threatEye, const engine::Vec3& point, float height,
                engine::LayerMask mask);

}  // namespace kits
