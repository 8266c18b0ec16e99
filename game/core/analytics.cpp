#include "game/core/analytics.h"

#include <utility>

#include "engine/runtime.h"

namespace korvadine {

namespace {
struct AnalyticsSlot {
  std::unique_ptr<AnalyticsSink> sink;
};
}  // namespace

void AnalyticsSink::Install(std::unique_ptr<AnalyticsSink> sink) {
  engine::Runtime::Current().Singleton<AnalyticsSlot>().sink = std::move(sink);
}

AnalyticsSink* AnalyticsSink::Installed() {
  engine::Runtime* rt = engine::Runtime::CurrentOrNull();
  return rt ? rt->Singleton<AnalyticsSlot>().sink.get() : nullptr;
}

void AnalyticsSink::Send(std::string_view eventName) {
  if (AnalyticsSink* sink = Installed()) sink->TriggerCustomEvent(eventName);
}

}  // namespace korvadine
