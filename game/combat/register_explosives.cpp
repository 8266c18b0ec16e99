#include "engine/types.h"
#include "game/combat/register_combat.h"

namespace korvadine {

void RegisterExplosiveTypes(engine::TypeRegistry&) {}

}  // namespace korvadine
