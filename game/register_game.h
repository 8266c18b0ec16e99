#pragma once

#include <span>

#include "game/ui/window_widgets.h"

namespace korvadine {

// Registers every game component and record type (and the kits' types they stand on) with the
// engine's type registry, so content can name them.
void RegisterGameTypes();

// Every template whose widgets a screen looks up by name, from every layer of the game: the
// content check reads it.
std::span<const WindowWidgetList> WindowWidgetLists();

}  // namespace korvadine
