// Builds: core may include the engine, the kits and itself.
#include "engine/object.h"
#include "game/core/game_types.h"
#include "kits/pool/spawn_pool.h"
