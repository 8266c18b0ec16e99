#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "services/backend/http_client.h"

namespace korvadine::app {

// What a simulated device does, one row each: its name in --mix and its weight in the default mix.
enum class LoadStep : std::uint8_t { Login, Save, Read, Stats, Board, Rank, Event };
inline constexpr std::size_t kLoadStepCount = 7;

struct LoadOptions {
  std::string url;
  int clients = 10;
  double duration = 10;  // seconds
  std::string mix;       // name=weight,...; empty: the default mix
  bool verify = false;
  bool json = false;
};

// The default mix as --mix takes it ("login=1,save=1,...").
std::string DefaultLoadMix();

// Checked options: where to, how many devices for how long, and each step's weight.
struct LoadPlan {
  services::backend::HttpAddress address;
  int clients = 0;
  double duration = 0;
  std::array<int, kLoadStepCount> weights{};
  std::vector<std::string> statistics;  // the boards the devices post to and read
};
// The plan for `options`, or none with `why` (a usage error).
std::optional<LoadPlan> PlanLoad(const LoadOptions& options, std::vector<std::string> statistics, std::string& why);

// What the server acknowledged to one device; only acknowledged writes are kept.
struct LoadDevice {
  std::string customId;
  std::map<std::string, std::int64_t> data;        // user-data key -> newest acknowledged sequence
  std::map<std::string, std::int64_t> statistics;  // statistic -> newest acknowledged value
  std::int64_t events = 0;
  std::int64_t writes = 0;  // acknowledged writes of every kind
};

struct LoadStepFigures {
  std::int64_t requests = 0;
  std::int64_t errors = 0;
  std::vector<std::uint32_t> micros;  // the latency of each answered request, sorted
};

struct LoadRun {
  double seconds = 0;
  std::vector<LoadDevice> devices;
  std::array<LoadStepFigures, kLoadStepCount> steps;
  std::map<std::string, std::int64_t> errorKinds;  // error name (ConnectionError, ...) -> count
};
// Runs the plan's devices until its time is up, a progress line on `progress` each second. A
// device whose server went away counts the failed requests and tries again after a pause.
LoadRun RunLoad(const LoadPlan& plan, std::ostream& progress);

struct LoadVerdict {
  std::int64_t checked = 0;          // acknowledged writes read back
  std::vector<std::string> missing;  // one line for each acknowledged write not found
  std::string failure;               // not empty: the check could not be made
};
// Logs every device in again and reads back what it had acknowledged: each user-data key and
// statistic must hold the acknowledged value or a later one. Events are counted, not read back.
LoadVerdict VerifyLoad(const services::backend::HttpAddress& address, const std::vector<LoadDevice>& devices);

// `korvadine backend load`: runs the plan and prints requests per second, latency percentiles and
// errors per step as a table (or one JSON object), then, with --verify, the acknowledged writes
// missing. Returns 0, 1 when writes are missing or the check or every request failed, 2 for
// options that are not usable.
int RunBackendLoad(const LoadOptions& options, const std::filesystem::path& contentRoot, std::ostream& out,
                   std::ostream& err);

}  // namespace korvadine::app
