#include "game/ui/window_widgets.h"

#include <vector>

#include "game/ui/game_plane.h"
#include "game/ui/loading_game.h"

namespace korvadine {

std::span<const WindowWidgetList> WindowWidgetLists() {
  // One row per screen template; add a row with each new screen class.
  static const std::vector<WindowWidgetList> lists{
      {"UIInterface/GamePlane", GamePlane::kWidgetNames},
      {"UIInterface/Loading", LoadingGame::kWidgetNames},
  };
  return lists;
}

}  // namespace korvadine
