/*
 * Hands the sink to the engine's holder and looks it up again for each event, so a replacement
 * takes effect from the next send.
 */
#include "game/core/analytics.h"

#include <utility>

#include "engine/installed_hooks.h"

namespace korvadine {

void AnalyticsSink::Install(std::unique_ptr<AnalyticsSink> value) {
  engine::RuntimeHeld<AnalyticsSink>::Install(std::move(value));
}
AnalyticsSink* AnalyticsSink::Installed() { return engine::RuntimeHeld<AnalyticsSink>::Installed(); }

void AnalyticsSink::Send(std::string_view eventName) {
  if (AnalyticsSink* sink = Installed()) sink->TriggerCustomEvent(eventName);
}

}  // namespace korvadine
