#include "game/online/register_online.h"

#include "game/online/crashlytics_init.h"

namespace korvadine {

void RegisterOnlineTypes(engine::TypeRegistry& reg) { reg.Component<CrashlyticsInit>("CrashlyticsInit"); }

}  // namespace korvadine
