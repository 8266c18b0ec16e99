/*
 * Registers the marker kinds by name, then the marker component, whose one field is of that enum.
 */
#include "engine/types.h"
#include "kits/minimap/minimap.h"
#include "kits/register_kits.h"

namespace kits {

void RegisterMinimapTypes(engine::TypeRegistry& r) {
  r.Enum<MinimapMarkerKind>({{"Body", MinimapMarkerKind::Body}, {"Bomb", MinimapMarkerKind::Bomb}});
  r.Component<MinimapMarker>("MinimapMarker").Field("kind", &MinimapMarker::kind);
}

}  // namespace kits
