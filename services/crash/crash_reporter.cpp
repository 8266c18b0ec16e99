/*
 * Gathers crash reports left by earlier runs and, once asked, installs the handlers that write new
 * ones. The constructor reads the settings and then the report folder, sorting its files into
 * pending_ for readable reports and damaged_ for the others. DefaultInstance starts the
 * collecting, and MarkSent removes a report from disk and from the list. The dependency check
 * answers with the configured status after the configured delay.
 */
#include "services/crash/crash_reporter.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/device/files.h"
#include "engine/runtime.h"
#include "services/crash/fatal_signal_handlers.h"

namespace services::crash {

namespace fs = std::filesystem;

namespace {

struct StatusName {
  DependencyStatus status;
  const char* name;
};
// Used in both directions, for printing and for parsing, and for the list in error messages. A
// status missing here prints as "?" and cannot be set by name.
constexpr StatusName kStatusNames[] = {
    {DependencyStatus::Available, "Available"},
    {DependencyStatus::UnavailableDisabled, "UnavailableDisabled"},
    {DependencyStatus::UnavailableInvalid, "UnavailableInvalid"},
    {DependencyStatus::UnavailableMissing, "UnavailableMissing"},
    {DependencyStatus::UnavailablePermission, "UnavailablePermission"},
    {DependencyStatus::UnavailableUpdateRequired, "UnavailableUpdateRequired"},
    {DependencyStatus::UnavailableUpdating, "UnavailableUpdating"},
    {DependencyStatus::UnavailableOther, "UnavailableOther"},
};

constexpr const char* kStatusKey = "status";
constexpr const char* kLatencyKey = "latency";
// In seconds; the upper bound, itself accepted, for the configured delay.
constexpr double kLongestLatency = 3600;

std::string StatusNames() {
  std::string out;
  for (const auto& s : kStatusNames) out += (out.empty() ? "" : ", ") + std::string(s.name);
  return out;
}

}  // namespace

std::string_view ToString(DependencyStatus status) {
  for (const auto& s : kStatusNames) {
    if (s.status == status) return s.name;
  }
  return "?";
}

std::optional<DependencyStatus> ParseDependencyStatus(std::string_view text) {
  for (const auto& s : kStatusNames) {
    if (text == s.name) return s.status;
  }
  return std::nullopt;
}

// ---- CrashSettings ----

std::string_view CrashSettings::AcceptedKeys() {
  // Static because the function returns a view, which needs a string that outlives the call.
  static const std::string keys = fmt::format("{}, {}", kStatusKey, kLatencyKey);
  return keys;
}

// Missing settings mean the defaults. Unknown keys and bad values throw instead of being skipped,
// so a misspelt key does not pass unnoticed.
CrashSettings CrashSettings::FromJson(const nlohmann::json& crash) {
  CrashSettings out;
  if (crash.is_null()) return out;
  if (!crash.is_object()) {
    throw CrashSettingsError(fmt::format("crash settings: expected an object of {}", AcceptedKeys()));
  }
  for (const auto& [key, value] : crash.items()) {
    if (key == kStatusKey) {
      // A value that is not a string takes the same path as an unknown name, so both get the
      // message listing the accepted names.
      const auto status = value.is_string() ? ParseDependencyStatus(value.get<std::string>()) : std::nullopt;
      if (!status) {
        throw CrashSettingsError(
            fmt::format("crash settings: {}={} is not one of {}", key, value.dump(), StatusNames()));
      }
      out.status = *status;
    } else if (key == kLatencyKey) {
      // The -1 sends a value that is not a number into the range check below, which refuses it.
      const double seconds = value.is_number() ? value.get<double>() : -1;
      if (!std::isfinite(seconds) || seconds < 0 || seconds > kLongestLatency) {
        throw CrashSettingsError(fmt::format("crash settings: {}={} is not a number of seconds from 0 to {}", key,
                                             value.dump(), kLongestLatency));
      }
      out.latency = seconds;
    } else {
      throw CrashSettingsError(fmt::format("crash settings: unknown key '{}'; accepted: {}", key, AcceptedKeys()));
    }
  }
  return out;
}

// ---- CrashReporter ----

CrashReporter::CrashReporter(engine::Runtime& runtime)
    : runtime_(runtime),
      settings_(CrashSettings::FromJson(runtime.config().settings.value("crash", nlohmann::json()))) {
  // Runs before DefaultInstance can install handlers on this object, so the folder is read before
  // this reporter starts adding to it.
  ReadFolder();
}

CrashReporter::~CrashReporter() = default;

CrashReporter& CrashReporter::Of(engine::Runtime& runtime) { return runtime.GetOrCreate<CrashReporter>(); }

void CrashReporter::CheckAndFixDependenciesAsync(engine::Reply<DependencyStatus> reply) {
  reply.CompleteAfter(settings_.latency, settings_.status);
}

// Creates the app on the first call and returns the same one afterwards.
CrashApp& CrashReporter::DefaultInstance() {
  if (app_) return *app_;
  // Set before the attempt, so a failure is logged once and not retried: later calls return this
  // app without handlers, and the game runs on.
  app_ = std::make_unique<CrashApp>();
  try {
    // The folder has to exist before the handlers are given its path.
    runtime_.files().CreateDirectory(kFolder);
    app_->handlers_ =
        std::make_unique<FatalSignalHandlers>(runtime_.files().Resolve(kFolder), runtime_.device().facts().appVersion);
    runtime_.log().Info("Crash reporting: collecting");
  } catch (const std::exception& e) {
    runtime_.log().Errorf("Crash reporting is off: {}", e.what());
  }
  return *app_;
}

// Returns false for an id that is not pending, including one already marked.
bool CrashReporter::MarkSent(std::string_view id) {
  const auto it = std::find_if(pending_.begin(), pending_.end(), [&](const CrashReport& r) { return r.id == id; });
  if (it == pending_.end()) return false;
  // The id is the file name without its extension, so adding the extension gives the file back.
  // This comes before the erase, which invalidates it.
  runtime_.files().Delete(fs::path(kFolder) / (it->id + std::string(ReportFormat::kExtension)));
  pending_.erase(it);
  return true;
}

// Problems with single files are logged and listed in damaged_, and reading goes on with the next
// file, so one bad report does not hide the others.
void CrashReporter::ReadFolder() {
  auto damaged = [&](std::string name, std::string why) {
    runtime_.log().Warningf("Crash report '{}' skipped: {}", name, why);
    damaged_.push_back({std::move(name), std::move(why)});
  };
  const fs::path folder = runtime_.files().Resolve(kFolder);
  std::error_code ec;
  const auto status = fs::status(folder, ec);
  // No folder is the normal state before collecting has first been started, so it is not reported
  // as damage.
  if (status.type() == fs::file_type::not_found) return;
  if (status.type() != fs::file_type::directory) return damaged(kFolder, "not a folder");

  std::vector<fs::path> names;
  // Uses the error-code forms, so a folder that cannot be listed ends the loop with ec set instead
  // of throwing.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    names.push_back(it->path().filename());
  }
  if (ec) return damaged(kFolder, fmt::format("cannot be listed: {}", ec.message()));
  // Directory order is unspecified; sorting by name makes the outcome the same from run to run.
  std::sort(names.begin(), names.end());
  for (const fs::path& name : names) {
    const std::string extension = name.extension().string();
    if (extension == ReportFormat::kPartialExtension) {
      damaged(name.string(), "the crash handler never finished writing it");
      continue;
    }
    // Files with other extensions are passed over without a warning.
    if (extension != ReportFormat::kExtension) continue;
    const auto text = runtime_.files().ReadAllText(fs::path(kFolder) / name);
    if (!text) {
      damaged(name.string(), "cannot be read");
      continue;
    }
    try {
      pending_.push_back(ParseReport(name.stem().string(), *text));
    } catch (const ReportError& e) {
      damaged(name.string(), e.what());
    }
  }
  // Oldest crash first. The sort is stable, so reports from the same second stay in name order:
  // a.crash and b.crash, both at time 100, remain a, b.
  std::stable_sort(pending_.begin(), pending_.end(),
                   [](const CrashReport& a, const CrashReport& b) { return a.time < b.time; });
}

}  // namespace services::crash
