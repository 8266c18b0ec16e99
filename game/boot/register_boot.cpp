/*
 * Registers the splash and the boot object under fixed names with only the fields that may be
 * configured; run-time state such as screenWidth stays unregistered.
 */
#include "game/boot/register_boot.h"

#include "engine/types.h"
#include "engine/ui/rect_transform.h"
#include "game/boot/loading_onces.h"
#include "game/boot/splash.h"

namespace korvadine {

void RegisterBootTypes(engine::TypeRegistry& reg) {
  reg.Component<Splash>("Splash").Field("bottomGrid", &Splash::bottomGrid);
  reg.Component<LoadingOnces>("LoadingOnces")
      .Field("isLogEnabled", &LoadingOnces::isLogEnabled)
      .Field("fpsMeasuringDelta", &LoadingOnces::fpsMeasuringDelta);
}

}  // namespace korvadine
