#pragma once

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "services/backend/backend_types.h"

namespace services::backend {

// The field names of requests and answers, the same on every transport.
namespace wire {
inline constexpr const char* kCustomId = "customId";
inline constexpr const char* kCreateAccount = "createAccount";
inline constexpr const char* kCountryCode = "countryCode";
inline constexpr const char* kPlayerId = "playerId";
inline constexpr const char* kSessionTicket = "sessionTicket";
inline constexpr const char* kLogOutOtherSessions = "logOutOtherSessions";
inline constexpr const char* kNewlyCreated = "newlyCreated";
inline constexpr const char* kShowDisplayName = "showDisplayName";
inline constexpr const char* kShowLocations = "showLocations";
inline constexpr const char* kDisplayName = "displayName";
inline constexpr const char* kLocations = "locations";
inline constexpr const char* kCreated = "created";
inline constexpr const char* kData = "data";
inline constexpr const char* kValue = "value";
inline constexpr const char* kPermission = "permission";
inline constexpr const char* kLastUpdated = "lastUpdated";
inline constexpr const char* kDataVersion = "dataVersion";
inline constexpr const char* kBasedOnDataVersion = "basedOnDataVersion";
inline constexpr const char* kKeys = "keys";
inline constexpr const char* kStatistics = "statistics";
inline constexpr const char* kStatisticName = "statisticName";
inline constexpr const char* kStartPosition = "startPosition";
inline constexpr const char* kMaxResults = "maxResults";
inline constexpr const char* kLeaderboard = "leaderboard";
inline constexpr const char* kPosition = "position";
inline constexpr const char* kStatValue = "statValue";
inline constexpr const char* kProfile = "profile";
inline constexpr const char* kAvatarUrl = "avatarUrl";
inline constexpr const char* kKey = "key";
inline constexpr const char* kHttpMethod = "httpMethod";
inline constexpr const char* kThruCdn = "thruCDN";
inline constexpr const char* kUrl = "url";
inline constexpr const char* kEventName = "eventName";
inline constexpr const char* kBody = "body";
inline constexpr const char* kEventId = "eventId";
inline constexpr const char* kError = "error";
// The HTTP header that carries the session ticket.
inline constexpr const char* kTicketHeader = "X-Authorization";
}  // namespace wire

// A service's answer to one request: the operation's data, or the error object.
struct Answer {
  nlohmann::json data = nlohmann::json::object();
  std::optional<BackendError> error;

  static Answer Failure(ErrorCode code, std::string message) {
    return {{}, BackendError{code, std::move(message), {}}};
  }
  // {"data": ...} or {"error": ...}
  nlohmann::json ToJson() const;
  // ToJson() as text; never throws on text that is not UTF-8 (such bytes are replaced).
  std::string ToText() const;
  // An answer text as a transport received it; a text that is not an answer is a ConnectionError.
  static Answer FromText(std::string_view text, int httpStatus);
};

nlohmann::json ToJson(const LoginWithCustomIdRequest& r, std::string_view countryCode);
nlohmann::json ToJson(const GetPlayerProfileRequest& r);
nlohmann::json ToJson(const GetUserDataRequest& r);
nlohmann::json ToJson(const UpdateUserDataRequest& r);
nlohmann::json ToJson(const GetTitleDataRequest& r);
nlohmann::json ToJson(const UpdateDisplayNameRequest& r);
nlohmann::json ToJson(const UpdatePlayerStatisticsRequest& r);
nlohmann::json ToJson(const GetLeaderboardRequest& r);
nlohmann::json ToJson(const GetLeaderboardAroundPlayerRequest& r);
nlohmann::json ToJson(const GetContentDownloadUrlRequest& r);
nlohmann::json ToJson(const WritePlayerEventRequest& r);

// An answer's data read as the operation's result; a data object of the wrong shape is an error.
template <class T>
Result<T> ReadResult(const Answer& answer, Operation operation);

}  // namespace services::backend
