#include "game/ui/window_widgets.h"

#include <vector>

#include "game/ui/game_plane.h"

namespace korvadine {

std::span<const WindowWidgetList> WindowWidgetLists() {
  // One row per screen template; add a row with each new screen class.
  static const std::vector<WindowWidgetList> lists{
      {"UIInterface/GamePlane", GamePlane::kWidgetNames},
  };
  return lists;
}

}  // namespace korvadine
