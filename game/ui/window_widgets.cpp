#include "game/ui/window_widgets.h"

#include <vector>

namespace korvadine {

std::span<const WindowWidgetList> WindowWidgetLists() {
  // One row per screen template; add a row with each new screen class.
  static const std::vector<WindowWidgetList> lists{};
  return lists;
}

}  // namespace korvadine
