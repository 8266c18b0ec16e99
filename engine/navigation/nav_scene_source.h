#pragma once

#include "engine/navigation/nav_grid.h"

namespace engine {

class Runtime;

// What the loaded scenes' static geometry gives a bake: every enabled solid collider on an object
// flagged static (and not moved by a body) as an obstacle, by its world bounds; the map's extent is
// the footprint they cover together, and the floor the top of the one spreading over at least half
// of it (the lowest bottom of all when none does).
NavBakeInput CollectStaticColliders(const Runtime& runtime);

}  // namespace engine
