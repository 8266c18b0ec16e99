#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime.h"
#include "services/ads/simulated_ad_network.h"
#include "services/backend/backend_settings.h"

namespace korvadine::app {

// Options shared by every command.
struct GlobalOptions {
  std::filesystem::path data;
  std::filesystem::path content;
  std::uint64_t seed = 1;
  std::string device;                 // pinned device facts, "key=value,..." (see device_option.h)
  std::vector<std::string> settings;  // build setting overrides, each "key=value"
  std::string ads;                    // the simulated ad network, "key=value,..."
  std::string backend;                // the backend over HTTP, "http://host:port"; empty: embedded
  std::string backendSettings;        // the backend client's settings and faults, "key=value,..."
  bool log = false;                   // the game's log on standard error
  bool keepSchedule = false;          // the command only looks: the notification schedule stays as found
};

// The user's data folder: $XDG_DATA_HOME/korvadine, else ~/.local/share/korvadine.
std::filesystem::path DefaultDataDir();
// The installed content next to the executable if present, else the source tree's.
std::filesystem::path DefaultContentDir(const char* argv0);
engine::RuntimeConfig MakeConfig(const GlobalOptions& options);
// The backend client's settings for a run: `--backend` (an address: HTTP), then the pairs of
// `--backend-settings`. Throws services::backend::BackendSettingsError for a bad pair.
services::backend::BackendSettings ParseBackendOptions(const std::string& url, std::string_view pairs);
// The --ads list "key=value,..." over the network's defaults; throws services::ads::AdSettingsError
// naming the accepted keys.
services::ads::NetworkSettings ParseAdsOption(std::string_view pairs);

// Registers every component and record type the content may name.
void RegisterAllTypes();

// Runs the `korvadine` command line; returns the process exit code (2 for usage errors).
int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace korvadine::app
