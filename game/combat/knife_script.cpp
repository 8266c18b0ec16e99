/*
 * Raises the scope event with false each time the knife is enabled.
 */
#include "game/combat/knife_script.h"

#include "game/core/event_dispatcher.h"

namespace korvadine {

void KnifeScript::OnEnable() { Events().TriggerEvent(EventStringEnum::OnAWMZoomSelected, false); }

}  // namespace korvadine
