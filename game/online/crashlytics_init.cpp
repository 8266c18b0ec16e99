/*
 * Sends crash reports stored on the device to the game's backend as player events. The crash
 * service is checked first; then the reports go out at once if the player is logged in, or after
 * the login event if not. A report stays pending until the backend confirms it.
 */
#include "game/online/crashlytics_init.h"

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/runtime.h"
#include "engine/service_reply.h"
#include "game/core/event_dispatcher.h"
#include "game/online/play_fab_manager.h"
#include "services/backend/backend_client.h"
#include "services/crash/crash_reporter.h"

namespace korvadine {

namespace backend = services::backend;
using services::crash::CrashReporter;
using services::crash::DependencyStatus;

void CrashlyticsInit::Start() {
  CrashReporter::Of(runtime()).CheckAndFixDependenciesAsync(
      engine::Reply<DependencyStatus>(*this, [this](DependencyStatus status) { OnDependenciesChecked(status); }));
}

void CrashlyticsInit::OnDependenciesChecked(DependencyStatus status) {
  // Without the service nothing is sent and no login listener is added.
  if (status != DependencyStatus::Available) {
    runtime().log().Errorf("Could not resolve all crash reporting dependencies: {}", services::crash::ToString(status));
    return;
  }
  CrashReporter::Of(runtime()).DefaultInstance();
  if (PlayFabManager::instance && PlayFabManager::instance->IsLoginedPlayFab()) {
    SendPendingReports();
    return;
  }
  // Held by this component: the bus drops the handler once it is gone.
  Events().AddEventListener(EventStringEnum::OnPlayFabLoginSuccess, this, &CrashlyticsInit::OnPlayFabLoginSuccess);
}

void CrashlyticsInit::OnPlayFabLoginSuccess() {
  // Removed first, so a later login does not send the reports again from here.
  Events().RemoveEventListener(EventStringEnum::OnPlayFabLoginSuccess, this, &CrashlyticsInit::OnPlayFabLoginSuccess);
  SendPendingReports();
}

void CrashlyticsInit::SendPendingReports() {
  CrashReporter& reporter = CrashReporter::Of(runtime());
  backend::BackendClient& client = backend::BackendClient::Of(runtime());
  for (const services::crash::CrashReport& report : reporter.PendingReports()) {
    backend::WritePlayerEventRequest request;
    request.eventName = std::string(kCrashReportEvent);
    request.body = services::crash::ToJson(report);
    // Each report is its own request, so one failure does not hold back the others. The id is
    // copied into the handler because `report` is gone by the time the answer comes.
    client.WritePlayerEvent(request,
                            backend::BackendReply<backend::WritePlayerEventResult>(
                                *this, [this, id = report.id](backend::Result<backend::WritePlayerEventResult> r) {
                                  if (!r.ok()) {
                                    // Kept on the device: the next start sends it again.
                                    PlayFabManager::LogError(*r.error);
                                    return;
                                  }
                                  // Marked after a confirmed write. If the answer is lost, the
                                  // report stays pending and may reach the backend twice, but it
                                  // is not dropped.
                                  CrashReporter::Of(runtime()).MarkSent(id);
                                }));
  }
}

}  // namespace korvadine
