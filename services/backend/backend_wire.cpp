/*
 * Translates between the request and result structs and the JSON that travels. Outgoing, a ToJson
 * overload builds the body of each request. Incoming, Answer::FromText sorts a reply into data or
 * an error, and ReadResult turns that into a typed Result through the Read overload for the type.
 * The Read functions let the JSON library throw on a missing or mistyped field, and ReadResult
 * turns that exception into a ConnectionError.
 */
#include "services/backend/backend_wire.h"

#include <fmt/format.h>

namespace services::backend {

namespace {

// The order must follow the Operation enum, since both lookups below use the index as the enum
// value. A list shorter than kOperationCount would still compile, with null pointers at its end.
constexpr const char* kOperationNames[kOperationCount] = {
    "LoginWithCustomId",      "GetPlayerProfile", "GetUserData",
    "UpdateUserData",         "GetTitleData",     "UpdateUserTitleDisplayName",
    "UpdatePlayerStatistics", "GetLeaderboard",   "GetLeaderboardAroundPlayer",
    "GetContentDownloadUrl",  "WritePlayerEvent",
};

using Json = nlohmann::json;

// A missing key gives an empty list, but a value that is not an array makes get_ref throw.
std::vector<Location> ReadLocations(const Json& parent) {
  std::vector<Location> out;
  if (const auto it = parent.find(wire::kLocations); it != parent.end()) {
    for (const Json& l : it->get_ref<const Json::array_t&>()) {
      out.push_back({l.at(wire::kCountryCode).get<std::string>()});
    }
  }
  return out;
}

// Only an absent key means none; a key present with null throws, because null does not convert to
// a string.
std::optional<std::string> ReadOptionalText(const Json& parent, const char* key) {
  if (const auto it = parent.find(key); it != parent.end()) return it->get<std::string>();
  return std::nullopt;
}

// The unnamed pointer in the Read functions is a tag that selects the overload by result type, as
// C++ cannot overload on the return type alone; it is never dereferenced.
LoginResult Read(const Json& d, LoginResult*) {
  return {d.at(wire::kPlayerId).get<std::string>(), d.at(wire::kSessionTicket).get<std::string>(),
          d.at(wire::kNewlyCreated).get<bool>()};
}
PlayerProfile Read(const Json& d, PlayerProfile*) {
  return {d.at(wire::kPlayerId).get<std::string>(), ReadOptionalText(d, wire::kDisplayName), ReadLocations(d),
          d.at(wire::kCreated).get<std::int64_t>()};
}
UserDataResult Read(const Json& d, UserDataResult*) {
  UserDataResult out;
  for (const auto& [key, record] : d.at(wire::kData).get_ref<const Json::object_t&>()) {
    const std::string permission = record.at(wire::kPermission).get<std::string>();
    out.data[key] = {
        record.at(wire::kValue).get<std::string>(),
        permission == ToString(UserDataPermission::Public) ? UserDataPermission::Public : UserDataPermission::Private,
        record.at(wire::kLastUpdated).get<std::int64_t>()};
  }
  out.dataVersion = d.at(wire::kDataVersion).get<std::int64_t>();
  return out;
}
UpdateUserDataResult Read(const Json& d, UpdateUserDataResult*) {
  return {d.at(wire::kDataVersion).get<std::int64_t>()};
}
TitleDataResult Read(const Json& d, TitleDataResult*) {
  TitleDataResult out;
  for (const auto& [key, value] : d.at(wire::kData).get_ref<const Json::object_t&>()) {
    out.data[key] = value.get<std::string>();
  }
  return out;
}
UpdateDisplayNameResult Read(const Json& d, UpdateDisplayNameResult*) {
  return {d.at(wire::kDisplayName).get<std::string>()};
}
// Reads no field, so whatever the data holds counts as success.
UpdatePlayerStatisticsResult Read(const Json&, UpdatePlayerStatisticsResult*) { return {}; }
LeaderboardResult Read(const Json& d, LeaderboardResult*) {
  LeaderboardResult out;
  for (const Json& e : d.at(wire::kLeaderboard).get_ref<const Json::array_t&>()) {
    LeaderboardEntry entry;
    entry.position = e.at(wire::kPosition).get<int>();
    entry.statValue = e.at(wire::kStatValue).get<std::int64_t>();
    entry.playFabId = e.at(wire::kPlayerId).get<std::string>();
    entry.displayName = ReadOptionalText(e, wire::kDisplayName);
    // The profile must be present in each entry, while the avatar and the locations inside it may
    // be absent.
    const Json& profile = e.at(wire::kProfile);
    entry.avatarUrl = ReadOptionalText(profile, wire::kAvatarUrl).value_or("");
    entry.locations = ReadLocations(profile);
    out.leaderboard.push_back(std::move(entry));
  }
  return out;
}
ContentDownloadUrlResult Read(const Json& d, ContentDownloadUrlResult*) {
  return {d.at(wire::kUrl).get<std::string>()};
}
WritePlayerEventResult Read(const Json& d, WritePlayerEventResult*) {
  return {d.at(wire::kEventId).get<std::int64_t>()};
}

}  // namespace

std::string_view ToString(Operation operation) {
  const auto i = static_cast<std::size_t>(operation);
  // The bound covers a number cast to Operation from outside the enum; ParseOperation does not
  // accept the "Unknown" it yields.
  return i < kOperationCount ? kOperationNames[i] : "Unknown";
}

// The match is exact, case included: "GetUserData" is found, "getuserdata" gives none.
std::optional<Operation> ParseOperation(std::string_view name) {
  for (std::size_t i = 0; i < kOperationCount; ++i) {
    if (name == kOperationNames[i]) return static_cast<Operation>(i);
  }
  return std::nullopt;
}

std::string_view ToString(UserDataPermission permission) {
  return permission == UserDataPermission::Public ? "Public" : "Private";
}

Json Answer::ToJson() const {
  // An error takes precedence over data, so the object carries exactly one of the two keys.
  if (error) return {{wire::kError, error->ToJson()}};
  return {{wire::kData, data}};
}

// Replaces invalid UTF-8 with the substitution character; the default handler would throw on a
// stored text with broken bytes.
std::string Answer::ToText() const { return ToJson().dump(-1, ' ', false, Json::error_handler_t::replace); }

// Parsing runs without exceptions: malformed text gives a discarded value, which is not an object
// and falls through to the failure at the end. An error object is taken under any status, but data
// only under 200, so a data object sent with 500 becomes a ConnectionError. So does an error
// object that BackendError::FromJson cannot read.
Answer Answer::FromText(std::string_view text, int httpStatus) {
  const Json parsed = Json::parse(text, nullptr, false);
  if (parsed.is_object()) {
    if (const auto e = parsed.find(wire::kError); e != parsed.end()) {
      if (std::optional<BackendError> error = BackendError::FromJson(*e)) return {{}, std::move(error)};
    } else if (const auto d = parsed.find(wire::kData); d != parsed.end() && d->is_object() && httpStatus == 200) {
      return {*d, std::nullopt};
    }
  }
  return Failure(ErrorCode::ConnectionError, fmt::format("the service answered HTTP {} without an answer", httpStatus));
}

Json ToJson(const LoginWithCustomIdRequest& r, std::string_view countryCode) {
  Json out = {{wire::kCustomId, r.customId}, {wire::kCreateAccount, r.createAccount}};
  if (!countryCode.empty()) out[wire::kCountryCode] = countryCode;
  if (r.logOutOtherSessions) out[wire::kLogOutOtherSessions] = true;
  return out;
}
Json ToJson(const GetPlayerProfileRequest& r) {
  return {{wire::kPlayerId, r.playFabId},
          {wire::kShowDisplayName, r.showDisplayName},
          {wire::kShowLocations, r.showLocations}};
}
Json ToJson(const GetUserDataRequest& r) {
  // Starts as an object because a default Json is null, and a request with no fields must still be
  // sent as a JSON object.
  Json out = Json::object();
  if (!r.playFabId.empty()) out[wire::kPlayerId] = r.playFabId;
  return out;
}
Json ToJson(const UpdateUserDataRequest& r) {
  Json out = {{wire::kData, r.data}, {wire::kPermission, ToString(r.permission)}};
  // Tests whether a version is present, not its value: 0 is sent and means based on data never
  // updated, while none leaves the key out and skips the conflict check.
  if (r.basedOnDataVersion) out[wire::kBasedOnDataVersion] = *r.basedOnDataVersion;
  return out;
}
Json ToJson(const GetTitleDataRequest& r) {
  Json out = Json::object();
  if (!r.keys.empty()) out[wire::kKeys] = r.keys;
  return out;
}
Json ToJson(const UpdateDisplayNameRequest& r) { return {{wire::kDisplayName, r.displayName}}; }
Json ToJson(const UpdatePlayerStatisticsRequest& r) {
  // Made an array explicitly so that an empty list is sent as [] and not as null.
  Json list = Json::array();
  for (const StatisticUpdate& s : r.statistics) {
    list.push_back({{wire::kStatisticName, s.statisticName}, {wire::kValue, s.value}});
  }
  return {{wire::kStatistics, std::move(list)}};
}
Json ToJson(const GetLeaderboardRequest& r) {
  return {{wire::kStatisticName, r.statisticName},
          {wire::kStartPosition, r.startPosition},
          {wire::kMaxResults, r.maxResults}};
}
Json ToJson(const GetLeaderboardAroundPlayerRequest& r) {
  Json out = {{wire::kStatisticName, r.statisticName}, {wire::kMaxResults, r.maxResults}};
  if (!r.playFabId.empty()) out[wire::kPlayerId] = r.playFabId;
  return out;
}
Json ToJson(const GetContentDownloadUrlRequest& r) {
  return {{wire::kKey, r.key}, {wire::kHttpMethod, r.httpMethod}, {wire::kThruCdn, r.thruCDN}};
}

Json ToJson(const WritePlayerEventRequest& r) { return {{wire::kEventName, r.eventName}, {wire::kBody, r.body}}; }

// Gives back the answer's error, naming the operation when the error names none, or else the data
// read as T. A reply that arrived but has the wrong fields is reported as ConnectionError, so
// callers handle one Result and see no JSON exception from the reading.
template <class T>
Result<T> ReadResult(const Answer& answer, Operation operation) {
  if (answer.error) {
    BackendError error = *answer.error;
    if (error.operation.empty()) error.operation = std::string(ToString(operation));
    return Result<T>::Failure(std::move(error));
  }
  try {
    return Result<T>::Success(Read(answer.data, static_cast<T*>(nullptr)));
  } catch (const nlohmann::json::exception& e) {
    return Result<T>::Failure({ErrorCode::ConnectionError, fmt::format("an answer of the wrong shape: {}", e.what()),
                               std::string(ToString(operation))});
  }
}

// The template's body is visible only here, so each result type used elsewhere needs its
// instantiation in this list or the program will not link. A new result type also needs its own
// Read overload.
template Result<LoginResult> ReadResult(const Answer&, Operation);
template Result<PlayerProfile> ReadResult(const Answer&, Operation);
template Result<UserDataResult> ReadResult(const Answer&, Operation);
template Result<UpdateUserDataResult> ReadResult(const Answer&, Operation);
template Result<TitleDataResult> ReadResult(const Answer&, Operation);
template Result<UpdateDisplayNameResult> ReadResult(const Answer&, Operation);
template Result<UpdatePlayerStatisticsResult> ReadResult(const Answer&, Operation);
template Result<LeaderboardResult> ReadResult(const Answer&, Operation);
template Result<ContentDownloadUrlResult> ReadResult(const Answer&, Operation);
template Result<WritePlayerEventResult> ReadResult(const Answer&, Operation);

}  // namespace services::backend
