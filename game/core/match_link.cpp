/*
 * Keeps the driver reference in a singleton of the current runtime, and answers false when no
 * runtime exists or the reference tests empty.
 */
#include "game/core/match_link.h"

#include "engine/runtime.h"

namespace korvadine {

namespace {
struct DriverSlot {
  engine::Ref<engine::Component> driver;
};
}  // namespace

void MatchLink::SetDriver(engine::Component* driver) {
  engine::Runtime::Current().Singleton<DriverSlot>().driver = driver;
}

bool MatchLink::IsDriverAlive() {
  engine::Runtime* rt = engine::Runtime::CurrentOrNull();
  return rt && rt->Singleton<DriverSlot>().driver;
}

}  // namespace korvadine
