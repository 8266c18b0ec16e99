#pragma once

#include "engine/types.h"

namespace korvadine {

// The online services' component types.
void RegisterOnlineTypes(engine::TypeRegistry& reg);

}  // namespace korvadine
