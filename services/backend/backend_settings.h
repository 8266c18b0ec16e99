#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "services/backend/backend_types.h"

namespace services::backend {

// A setting that cannot be used; the message names the key, the value and what is accepted.
class BackendSettingsError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

enum class TransportKind : std::uint8_t { Embedded, Http };

// How the game reaches the backend and which faults the client adds. The same keys serve the
// runtime's "backend" settings object and a command line's key=value list.
struct BackendSettings {
  // The embedded service's database, in the data folder.
  static constexpr const char* kDatabaseFile = "backend.sqlite";

  TransportKind transport = TransportKind::Embedded;
  std::string url = "http://127.0.0.1:8080";  // the HTTP service
  std::string country;                        // the location the service records at login; empty: none
  std::optional<std::uint64_t> seed;          // of the fault draws; none: the runtime's seed
  double latency = 0;                         // game seconds from a request to its reply
  double failure = 0;                         // chance, 0..1, that a request fails (ServiceUnavailable)
  // Seconds a session ticket is accepted after its login, by the embedded service and `backend serve`.
  std::int64_t ticketLifetime = Limits::kTicketLifetimeSeconds;
  std::array<std::optional<double>, kOperationCount> latencyOf{};  // per operation, over the above
  std::array<std::optional<double>, kOperationCount> failureOf{};

  double LatencyOf(Operation op) const { return latencyOf[static_cast<std::size_t>(op)].value_or(latency); }
  double FailureOf(Operation op) const { return failureOf[static_cast<std::size_t>(op)].value_or(failure); }

  // "transport" (embedded|http), "url", "country", "seed", "latency", "failure", "ticketLifetime", and
  // "<Operation>.latency" / "<Operation>.failure" for one operation ("GetLeaderboard.failure").
  static std::string_view AcceptedKeys();
  // One key from text; throws BackendSettingsError naming the accepted keys.
  void Set(std::string_view key, std::string_view value);
  // The runtime's settings["backend"] (absent: the defaults); numbers may be numbers or text.
  static BackendSettings FromJson(const nlohmann::json& backend);
  nlohmann::json ToJson() const;
};

}  // namespace services::backend
