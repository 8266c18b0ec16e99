#include "game/ui/window_widgets.h"

#include <vector>

#include "game/ui/game_plane.h"
#include "game/ui/loading_game.h"
#include "game/ui/settlement.h"
#include "game/ui/try_weapon_plane.h"

namespace korvadine {

std::span<const WindowWidgetList> WindowWidgetLists() {
  // One row per screen template; add a row with each new screen class.
  static const std::vector<WindowWidgetList> lists{
      {"UIInterface/GamePlane", GamePlane::kWidgetNames},
      {"UIInterface/Settlement", Settlement::kWidgetNames},
      // The trial panel inside the results window.
      {"UIInterface/Settlement", TryWeaponPlane::kWidgetNames},
      {"UIInterface/Loading", LoadingGame::kWidgetNames},
  };
  return lists;
}

}  // namespace korvadine
