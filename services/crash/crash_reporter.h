#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/service_reply.h"
#include "engine/system.h"
#include "services/crash/crash_report.h"

namespace engine {
class Runtime;
}

namespace services::crash {

class FatalSignalHandlers;

// What the dependency check finds on the device.
enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdateRequired,
  UnavailableUpdating,
  UnavailableOther,
};
std::string_view ToString(DependencyStatus status);
std::optional<DependencyStatus> ParseDependencyStatus(std::string_view text);

class CrashSettingsError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// The stand-in's run settings, settings["crash"] of the runtime config: {"status": <a status
// name>, "latency": <seconds of game time before the check answers>}.
struct CrashSettings {
  DependencyStatus status = DependencyStatus::Available;
  double latency = 0;

  // Throws CrashSettingsError naming the accepted keys or values.
  static CrashSettings FromJson(const nlohmann::json& crash);
  static std::string_view AcceptedKeys();
};

// A report file of an earlier run that could not be read; left where it is.
struct DamagedReport {
  std::string name;  // the file name
  std::string why;
};

// The default application instance; while it lives, fatal signals are reported.
class CrashApp {
 public:
  bool collecting() const { return handlers_ != nullptr; }

 private:
  friend class CrashReporter;
  std::unique_ptr<FatalSignalHandlers> handlers_;
};

// The crash-reporting SDK for one runtime. Reports of earlier runs are read from the data
// folder's report folder when the reporter is made; the game hands them to its backend and
// marks each one sent. Collection starts with the default instance and ends with the runtime.
class CrashReporter : public engine::System {
 public:
  static constexpr const char* kFolder = "crash-reports";

  // Throws CrashSettingsError for unusable settings.
  explicit CrashReporter(engine::Runtime& runtime);
  ~CrashReporter() override;
  static CrashReporter& Of(engine::Runtime& runtime);

  // Answers with the settings' status after their latency, through the reply's owner.
  void CheckAndFixDependenciesAsync(engine::Reply<DependencyStatus> reply);
  // Made on first call, which starts collection. When the report folder cannot be made, the
  // error is logged and the instance does not collect.
  CrashApp& DefaultInstance();
  bool collecting() const { return app_ && app_->collecting(); }

  // Finished reports of earlier runs not yet marked sent, oldest first.
  const std::vector<CrashReport>& PendingReports() const { return pending_; }
  const std::vector<DamagedReport>& DamagedReports() const { return damaged_; }
  // Removes the report's file; false when no pending report has this id.
  bool MarkSent(std::string_view id);

  const CrashSettings& settings() const { return settings_; }

 private:
  void ReadFolder();

  engine::Runtime& runtime_;
  CrashSettings settings_;
  std::unique_ptr<CrashApp> app_;
  std::vector<CrashReport> pending_;
  std::vector<DamagedReport> damaged_;
};

}  // namespace services::crash
