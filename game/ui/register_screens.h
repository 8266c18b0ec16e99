#pragma once

#include "engine/types.h"

namespace korvadine {

// The window framework's component types (controllers, roots, wrappers, widget helpers).
void RegisterWindowTypes(engine::TypeRegistry& reg);
// The in-match HUD's component types.
void RegisterHudTypes(engine::TypeRegistry& reg);

}  // namespace korvadine
