/*
 * Registers the three touch controls by name with the type registry, each with one field,
 * keepTrackingOutside, which they inherit from TouchControl; axes and edge flags are not
 * registered.
 */
#include "engine/types.h"
#include "kits/register_kits.h"
#include "kits/touch/joystick.h"
#include "kits/touch/touch_button.h"
#include "kits/touch/touch_pad.h"

namespace kits {

void RegisterTouchTypes(engine::TypeRegistry& r) {
  r.Component<TouchPad>("TouchPad").Field("keepTrackingOutside", &TouchPad::keepTrackingOutside);
  r.Component<Joystick>("Joystick").Field("keepTrackingOutside", &Joystick::keepTrackingOutside);
  r.Component<TouchButton>("TouchButton").Field("keepTrackingOutside", &TouchButton::keepTrackingOutside);
}

}  // namespace kits
