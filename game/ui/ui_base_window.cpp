/*
 * Stores the window's type and panel for the getters; before this call the type reads UnKnown.
 */
#include "game/ui/ui_base_window.h"

#include "game/ui/ui_window_panel.h"

namespace korvadine {

void UIBaseWindow::InitUI(UIType uiType, UIWindowPanel& panel) {
  selfUIType = uiType;
  uiWindowPanel = &panel;
}

}  // namespace korvadine
