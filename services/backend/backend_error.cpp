/*
 * A fixed table ties error codes to their names and HTTP statuses, and the lookups in both
 * directions scan it. An error travels as the JSON that ToJson writes and is rebuilt by FromJson,
 * which goes by the name and does not read the number, so both ends have to agree on the names.
 */
#include "services/backend/backend_error.h"

#include <fmt/format.h>

namespace services::backend {

namespace {

struct CodeRow {
  ErrorCode code;
  const char* name;
  int httpStatus;
};
// An ErrorCode needs a row here: without one it reads as "Unknown" with status 500, and FromJson
// turns its errors down because "Unknown" has no row either.
constexpr CodeRow kCodes[] = {
    {ErrorCode::InvalidRequest, "InvalidRequest", 400},
    {ErrorCode::NotAuthenticated, "NotAuthenticated", 401},
    {ErrorCode::AccountNotFound, "AccountNotFound", 404},
    {ErrorCode::NotAuthorized, "NotAuthorized", 403},
    {ErrorCode::InvalidStatistic, "InvalidStatistic", 400},
    {ErrorCode::RequestTooLarge, "RequestTooLarge", 413},
    {ErrorCode::InvalidDisplayName, "InvalidDisplayName", 400},
    {ErrorCode::ContentNotFound, "ContentNotFound", 404},
    {ErrorCode::UnknownOperation, "UnknownOperation", 404},
    {ErrorCode::ServiceUnavailable, "ServiceUnavailable", 503},
    {ErrorCode::ConnectionError, "ConnectionError", 503},
    {ErrorCode::InternalError, "InternalError", 500},
    {ErrorCode::DataVersionConflict, "DataVersionConflict", 409},
};

const CodeRow* Find(ErrorCode code) {
  for (const CodeRow& row : kCodes) {
    if (row.code == code) return &row;
  }
  return nullptr;
}

}  // namespace

std::string_view ToString(ErrorCode code) {
  const CodeRow* row = Find(code);
  return row ? row->name : "Unknown";
}

std::optional<ErrorCode> ParseErrorCode(std::string_view name) {
  for (const CodeRow& row : kCodes) {
    if (name == row.name) return row.code;
  }
  return std::nullopt;
}

int HttpStatus(ErrorCode code) {
  const CodeRow* row = Find(code);
  return row ? row->httpStatus : 500;
}

std::string BackendError::GenerateErrorReport() const {
  // With operation "UpdateUserData" a version conflict starts "UpdateUserData: DataVersionConflict
  // (1012)"; with none it starts "request:".
  return fmt::format("{}: {} ({}) {}", operation.empty() ? "request" : operation, ToString(code), Code(), errorMessage);
}

nlohmann::json BackendError::ToJson() const {
  return {{"code", Code()}, {"name", ToString(code)}, {"message", errorMessage}, {"operation", operation}};
}

std::optional<BackendError> BackendError::FromJson(const nlohmann::json& error) {
  if (!error.is_object()) return std::nullopt;
  const auto name = error.find("name");
  const auto message = error.find("message");
  if (name == error.end() || !name->is_string() || message == error.end() || !message->is_string()) {
    return std::nullopt;
  }
  const std::optional<ErrorCode> code = ParseErrorCode(name->get<std::string>());
  // A name outside the table refuses the whole object instead of falling back to some general
  // code.
  if (!code) return std::nullopt;
  BackendError out{*code, message->get<std::string>(), {}};
  // The operation may be absent or of another type; it then stays empty and the error still
  // counts.
  if (const auto op = error.find("operation"); op != error.end() && op->is_string()) out.operation = *op;
  return out;
}

}  // namespace services::backend
