#include "game/ui/register_screens.h"

namespace korvadine {

void RegisterHudTypes(engine::TypeRegistry& /*reg*/) {}

}  // namespace korvadine
