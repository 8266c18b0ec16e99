/*
 * Registers the HUD component by name with three of its public durations; its running countdown
 * values and flags are not registered.
 */
#include "engine/types.h"
#include "game/ui/game_plane.h"
#include "game/ui/register_screens.h"

namespace korvadine {

void RegisterHudTypes(engine::TypeRegistry& reg) {
  reg.Component<GamePlane>("GamePlane")
      .Field("_c4_DefuseSliderTime", &GamePlane::_c4_DefuseSliderTime)
      .Field("_revivalSliderTime", &GamePlane::_revivalSliderTime)
      .Field("_hurtShowTime", &GamePlane::_hurtShowTime);
}

}  // namespace korvadine
