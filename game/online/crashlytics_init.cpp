#include "game/online/crashlytics_init.h"

#include "engine/runtime.h"
#include "engine/service_reply.h"
#include "services/crash/crash_reporter.h"

namespace korvadine {

using services::crash::CrashReporter;
using services::crash::DependencyStatus;

void CrashlyticsInit::Start() {
  CrashReporter::Of(runtime()).CheckAndFixDependenciesAsync(
      engine::Reply<DependencyStatus>(*this, [this](DependencyStatus status) { OnDependenciesChecked(status); }));
}

void CrashlyticsInit::OnDependenciesChecked(DependencyStatus status) {
  if (status != DependencyStatus::Available) {
    runtime().log().Errorf("Could not resolve all crash reporting dependencies: {}", services::crash::ToString(status));
    return;
  }
  CrashReporter::Of(runtime()).DefaultInstance();
}

}  // namespace korvadine
