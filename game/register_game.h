#pragma once

namespace korvadine {

// Registers every game component and record type (and the kits' types they stand on) with the
// engine's type registry, so content can name them.
void RegisterGameTypes();

}  // namespace korvadine
