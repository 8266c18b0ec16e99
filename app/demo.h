#pragma once

#include <iosfwd>

#include "engine/runtime.h"

namespace korvadine::app {

void RegisterDemoTypes();
// Loads the "Demo" scene, runs it for `seconds` of game time and prints what happened.
int RunDemo(engine::Runtime& runtime, double seconds, std::ostream& out);

}  // namespace korvadine::app
