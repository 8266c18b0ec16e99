#include "game/ui/register_screens.h"
#include "game/ui/ui_window_panel.h"

namespace korvadine {

void RegisterWindowTypes(engine::TypeRegistry& reg) { reg.Component<UIWindowPanel>("UIWindowPanel"); }

}  // namespace korvadine
