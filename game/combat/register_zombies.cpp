#include "engine/types.h"
#include "game/combat/register_combat.h"

namespace korvadine {

void RegisterZombieTypes(engine::TypeRegistry&) {}

}  // namespace korvadine
