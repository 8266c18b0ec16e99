#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace services::backend {

// What went wrong with a request, as the backend SDK reports it to its caller.
enum class ErrorCode : std::uint16_t {
  InvalidRequest = 1000,       // the body is not a JSON object, or a field is missing or of the wrong kind
  NotAuthenticated = 1001,     // no session ticket, or one the service does not know
  AccountNotFound = 1002,      // no player with that id (or custom id, when not creating)
  NotAuthorized = 1003,        // the data asked for belongs to another player
  InvalidStatistic = 1004,     // a statistic name or value the service refuses (values are integers)
  RequestTooLarge = 1005,      // a body, key or value over the service's limits
  InvalidDisplayName = 1006,   // a display name outside the accepted length
  ContentNotFound = 1007,      // no content stored under that key
  UnknownOperation = 1008,     // the service has no such operation
  ServiceUnavailable = 1009,   // the service could not answer now (also the simulated faults)
  ConnectionError = 1010,      // the transport could not reach the service or read its answer
  InternalError = 1011,        // the service's storage failed; nothing of the request was kept
  DataVersionConflict = 1012,  // the user data changed since the version an update was based on
};

std::string_view ToString(ErrorCode code);
std::optional<ErrorCode> ParseErrorCode(std::string_view name);
// The HTTP status the service answers with for this code.
int HttpStatus(ErrorCode code);

// The SDK's error object: which request failed, its code and a text that says why.
struct BackendError {
  ErrorCode code = ErrorCode::InternalError;
  std::string errorMessage;
  std::string operation;  // the request that failed, when known

  int Code() const { return static_cast<int>(code); }
  // One line for logs: operation, code name and message. Never holds a session ticket.
  std::string GenerateErrorReport() const;

  nlohmann::json ToJson() const;
  // Empty when `error` is not an error object of ours.
  static std::optional<BackendError> FromJson(const nlohmann::json& error);
};

// Thrown inside the service to answer a request with an error; never escapes it.
class ServiceFault : public std::runtime_error {
 public:
  ServiceFault(ErrorCode code, const std::string& message) : std::runtime_error(message), code_(code) {}
  ErrorCode code() const { return code_; }

 private:
  ErrorCode code_;
};

}  // namespace services::backend
