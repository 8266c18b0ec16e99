#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/backend/backend_error.h"

namespace services::backend {

// The service's operations; the name is the request's name on every transport.
enum class Operation : std::uint8_t {
  LoginWithCustomId,
  GetPlayerProfile,
  GetUserData,
  UpdateUserData,
  GetTitleData,
  UpdateUserTitleDisplayName,
  UpdatePlayerStatistics,
  GetLeaderboard,
  GetLeaderboardAroundPlayer,
  GetContentDownloadUrl,
  WritePlayerEvent,
};
inline constexpr std::size_t kOperationCount = 11;

std::string_view ToString(Operation operation);
std::optional<Operation> ParseOperation(std::string_view name);

// The service's limits, each written once; the HTTP server and the embedded transport refuse the
// same bodies.
struct Limits {
  static constexpr std::size_t kMaxBodyBytes = 64 * 1024;
  static constexpr std::size_t kMaxUserDataKeys = 10;  // keys written by one update
  static constexpr std::size_t kMaxKeyBytes = 128;
  static constexpr std::size_t kMaxValueBytes = 32 * 1024;
  static constexpr std::size_t kMaxStatisticNameBytes = 64;
  static constexpr std::size_t kMaxStatisticsPerUpdate = 10;
  static constexpr int kMaxLeaderboardResults = 100;
  static constexpr std::size_t kMinDisplayName = 3;  // characters
  static constexpr std::size_t kMaxDisplayName = 25;
  static constexpr std::size_t kMaxCustomIdBytes = 100;
  static constexpr std::size_t kMaxEventNameBytes = 64;
  // How long a session ticket is accepted after its login, unless a service is given another time.
  static constexpr std::int64_t kTicketLifetimeSeconds = 24 * 60 * 60;
};

// Either the operation's result or the error object.
template <class T>
struct Result {
  std::optional<T> value;
  std::optional<BackendError> error;

  bool ok() const { return value.has_value(); }
  static Result Success(T v) { return Result{std::move(v), std::nullopt}; }
  static Result Failure(BackendError e) { return Result{std::nullopt, std::move(e)}; }
};

enum class UserDataPermission : std::uint8_t { Private, Public };
std::string_view ToString(UserDataPermission permission);

struct Location {
  std::string countryCode;  // two letters, "US"
};

// ---- requests and results, one pair per operation ----

struct LoginWithCustomIdRequest {
  std::string customId;
  bool createAccount = true;
  bool logOutOtherSessions = false;  // end the account's earlier tickets (another device's included)
};
struct LoginResult {
  std::string playFabId;
  std::string sessionTicket;
  bool newlyCreated = false;
};

struct GetPlayerProfileRequest {
  std::string playFabId;
  bool showDisplayName = true;
  bool showLocations = true;
};
struct PlayerProfile {
  std::string playerId;
  std::optional<std::string> displayName;  // none: never set (or not asked for)
  std::vector<Location> locations;         // newest first; empty when not asked for
  std::int64_t created = 0;                // Unix seconds
};

struct GetUserDataRequest {
  std::string playFabId;  // empty: the logged-in player
};
struct UserDataRecord {
  std::string value;
  UserDataPermission permission = UserDataPermission::Private;
  std::int64_t lastUpdated = 0;  // Unix seconds
};
struct UserDataResult {
  std::map<std::string, UserDataRecord> data;
  std::int64_t dataVersion = 0;  // the player's user data as of this read; grows with every update
};

struct UpdateUserDataRequest {
  std::map<std::string, std::string> data;
  UserDataPermission permission = UserDataPermission::Private;
  // The data version the update was based on; when the stored data has moved on since, the update
  // is refused with DataVersionConflict. None: written whatever is stored.
  std::optional<std::int64_t> basedOnDataVersion = std::nullopt;
};
struct UpdateUserDataResult {
  std::int64_t dataVersion = 0;  // the version this update made
};

struct GetTitleDataRequest {
  std::vector<std::string> keys;  // empty: every key
};
struct TitleDataResult {
  std::map<std::string, std::string> data;
};

struct UpdateDisplayNameRequest {
  std::string displayName;
};
struct UpdateDisplayNameResult {
  std::string displayName;  // as the service stored it
};

struct StatisticUpdate {
  std::string statisticName;
  std::int64_t value = 0;
};
struct UpdatePlayerStatisticsRequest {
  std::vector<StatisticUpdate> statistics;
};
struct UpdatePlayerStatisticsResult {};

struct GetLeaderboardRequest {
  std::string statisticName;
  int startPosition = 0;
  int maxResults = 10;
};
struct GetLeaderboardAroundPlayerRequest {
  std::string statisticName;
  std::string playFabId;  // empty: the logged-in player
  int maxResults = 1;
};
struct LeaderboardEntry {
  int position = 0;  // zero-based
  std::int64_t statValue = 0;
  std::string playFabId;
  std::optional<std::string> displayName;
  std::string avatarUrl;
  std::vector<Location> locations;
};
struct LeaderboardResult {
  std::vector<LeaderboardEntry> leaderboard;
};

struct GetContentDownloadUrlRequest {
  std::string key;
  std::string httpMethod = "GET";
  bool thruCDN = true;
};
struct ContentDownloadUrlResult {
  std::string url;
};

// A named analytics event or crash report of the logged-in player.
struct WritePlayerEventRequest {
  std::string eventName;                           // 1 to 64 of A-Z, a-z, 0-9 and _
  nlohmann::json body = nlohmann::json::object();  // a JSON object, may be empty
};
struct WritePlayerEventResult {
  std::int64_t eventId = 0;
};

}  // namespace services::backend
