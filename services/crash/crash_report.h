#pragma once

#include <csignal>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace services::crash {

// The fatal signals the reporter catches, with the names reports carry.
struct FatalSignal {
  int number;
  const char* name;
};
inline constexpr FatalSignal kFatalSignals[] = {
    {SIGSEGV, "SIGSEGV"}, {SIGABRT, "SIGABRT"}, {SIGFPE, "SIGFPE"}, {SIGILL, "SIGILL"}, {SIGBUS, "SIGBUS"},
};
// Null for a signal the reporter does not catch.
const char* FatalSignalName(int number);

// One crash of an earlier run, as its report file holds it.
struct CrashReport {
  std::string id;  // the file name without its extension
  int signal = 0;
  std::string signalName;
  std::int64_t time = 0;  // Unix seconds, the wall clock at the crash
  std::string appVersion;
  std::int64_t pid = 0;
  std::vector<std::string> backtrace;  // innermost frame first, one symbolised frame a line
};

// The report as a JSON object: "id", "signal", "signalName", "time", "appVersion", "pid" and
// "backtrace" (a list of texts, innermost frame first).
nlohmann::json ToJson(const CrashReport& report);

// The report file's layout, shared by the crash handler that writes it and the reader. Plain
// lines, since the handler may only write(2) bytes:
//   korvadine.crash 1
//   version <app version>
//   signal <number> <name>
//   pid <number>
//   time <unix seconds>
//   backtrace
//   <one line per frame>
//   end
struct ReportFormat {
  static constexpr std::string_view kMagic = "korvadine.crash";
  static constexpr int kVersion = 1;
  static constexpr std::string_view kExtension = ".crash";
  // A report the handler began but never finished (it was killed mid-write).
  static constexpr std::string_view kPartialExtension = ".partial";
  static constexpr std::string_view kVersionKey = "version";
  static constexpr std::string_view kSignalKey = "signal";
  static constexpr std::string_view kPidKey = "pid";
  static constexpr std::string_view kTimeKey = "time";
  static constexpr std::string_view kBacktraceLine = "backtrace";
  static constexpr std::string_view kEndLine = "end";
};

// A report file that cannot be read; the message says why (not where: the caller names the file).
class ReportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws ReportError for text that is not a whole report of a version this reader knows.
CrashReport ParseReport(std::string id, std::string_view text);

}  // namespace services::crash
