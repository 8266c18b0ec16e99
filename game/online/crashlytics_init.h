#pragma once

#include <string_view>

#include "engine/object.h"

namespace services::crash {
enum class DependencyStatus;
}

namespace korvadine {

// Switches crash reporting on at start: once the reporter's dependencies check out, its default
// instance starts collecting; on any other status the game goes on without it. With collection on,
// the reports of earlier runs go to the backend once the player is logged in, one player event
// each; a report leaves the device only when the backend has stored it.
class CrashlyticsInit : public engine::Component {
 public:
  // The player event a crash report is sent as.
  static constexpr std::string_view kCrashReportEvent = "CrashReport";

  void Start() override;

 private:
  void OnDependenciesChecked(services::crash::DependencyStatus status);
  void OnPlayFabLoginSuccess();
  void SendPendingReports();
};

}  // namespace korvadine
