#include "game/combat/register_combat.h"

#include "engine/types.h"

namespace korvadine {

void RegisterCombatTypes(engine::TypeRegistry&) {}

}  // namespace korvadine
