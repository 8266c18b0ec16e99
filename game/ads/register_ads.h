#pragma once

#include "engine/types.h"

namespace korvadine {

// The ad manager's and the fallback units' component types.
void RegisterAdTypes(engine::TypeRegistry& reg);

}  // namespace korvadine
