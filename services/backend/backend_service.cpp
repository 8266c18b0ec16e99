/*
 * Answers backend requests against a storage. HandleText turns an operation name and a body text
 * into an Operation and JSON, Handle runs the request inside one storage transaction, and Run does
 * the work. Run refuses by throwing, and Handle turns those throws into error answers, so checks
 * at any depth can stop a request. A login hands out a session ticket; the other operations look
 * the ticket up first and then act as the player it belongs to.
 */
#include "services/backend/backend_service.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <limits>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "services/backend/ticket.h"

namespace services::backend {

namespace {

using Json = nlohmann::json;
constexpr std::size_t kPlayerIdBytes = 8;  // 16 hex digits

// The throw passes out through the storage transaction to Handle, so this may be called only from
// code that runs under Handle's try block.
[[noreturn]] void Refuse(ErrorCode code, const std::string& message) { throw ServiceFault(code, message); }

// An optional field that is absent reads as an empty text, so callers cannot tell it from "". A
// JSON null is present and not a text, and is refused even when the field is optional.
std::string Text(const Json& body, const char* key, bool required = true) {
  const auto it = body.find(key);
  if (it == body.end()) {
    if (required) Refuse(ErrorCode::InvalidRequest, fmt::format("\"{}\" is missing", key));
    return {};
  }
  if (!it->is_string()) Refuse(ErrorCode::InvalidRequest, fmt::format("\"{}\" must be a text", key));
  return it->get<std::string>();
}

// The fallback stands in only for an absent field; 0, 1 or "true" are refused and not converted.
bool Flag(const Json& body, const char* key, bool fallback) {
  const auto it = body.find(key);
  if (it == body.end()) return fallback;
  if (!it->is_boolean()) Refuse(ErrorCode::InvalidRequest, fmt::format("\"{}\" must be true or false", key));
  return it->get<bool>();
}

// The value when it is a whole number from `min` to `max`. JSON keeps numbers past the signed
// 64-bit range as unsigned ones, which read back wrapped when taken as signed.
std::optional<std::int64_t> WholeIn(const Json& value, std::int64_t min, std::int64_t max) {
  // This goes by how the number is stored: 3.0 is held as a floating-point value and is refused,
  // although it has no fraction.
  if (!value.is_number_integer()) return std::nullopt;
  if (value.is_number_unsigned()) {
    const auto u = value.get<std::uint64_t>();
    if (max < 0 || u > static_cast<std::uint64_t>(max)) return std::nullopt;
    return static_cast<std::int64_t>(u);
  }
  const auto v = value.get<std::int64_t>();
  if (v < min || v > max) return std::nullopt;
  return v;
}

// The fallback is returned as it stands, without a range check. The bounds are ints, so the
// narrowing cast at the end loses nothing.
int Whole(const Json& body, const char* key, int fallback, int min, int max) {
  const auto it = body.find(key);
  if (it == body.end()) return fallback;
  const std::optional<std::int64_t> value = WholeIn(*it, min, max);
  if (!value) {
    Refuse(ErrorCode::InvalidRequest, fmt::format("\"{}\" must be a whole number from {} to {}", key, min, max));
  }
  return static_cast<int>(*value);
}

// The code points of `utf8`, or none when it is not well-formed UTF-8 (overlong forms,
// surrogates and cut sequences included).
std::optional<std::vector<char32_t>> CodePoints(std::string_view utf8) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // The high bits of the lead byte give the length of the sequence. A length of 0 marks a byte
    // that cannot start one, such as a stray continuation byte (0x80 to 0xBF).
    const std::size_t length = lead < 0x80           ? 1
                               : (lead >> 5) == 0x6  ? 2
                               : (lead >> 4) == 0xE  ? 3
                               : (lead >> 3) == 0x1E ? 4
                                                     : 0;
    // Checked before the continuation bytes are read, so a sequence cut off at the end never reads
    // past the text.
    if (length == 0 || i + length > utf8.size()) return std::nullopt;
    // The mask drops the length marker: 0x1F for two bytes, 0x0F for three, 0x07 for four. C3 A9
    // gives 3 from the lead, then (3 << 6) | 0x29 = 0xE9.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      c = (c << 6) | (next & 0x3F);
    }
    // The smallest code point that needs each length, indexed by the length. C0 80 decodes to 0,
    // which is below 0x80 for two bytes, so it is refused as overlong.
    constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kShortest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    out.push_back(c);
    i += length;
  }
  return out;
}

// Characters that change how a name reads without being seen: controls, direction marks,
// overrides and isolates, and the invisible joiners and spaces.
bool IsHidden(char32_t c) {
  // Both ends of a range are included, so a single character is a range with equal ends.
  constexpr std::pair<char32_t, char32_t> kHidden[] = {
      {0x0000, 0x001F}, {0x007F, 0x009F}, {0x00AD, 0x00AD},   {0x061C, 0x061C}, {0x115F, 0x1160},
      {0x180E, 0x180E}, {0x200B, 0x200F}, {0x2028, 0x202E},   {0x2060, 0x206F}, {0x3164, 0x3164},
      {0xFEFF, 0xFEFF}, {0xFFF9, 0xFFFB}, {0xE0000, 0xE007F},
  };
  return std::any_of(std::begin(kHidden), std::end(kHidden),
                     [c](const auto& range) { return c >= range.first && c <= range.second; });
}

// Length is counted in code points, not bytes: "Zoë" with a precomposed ë counts 3 though it takes
// 4 bytes, while a letter followed by a separate combining accent counts 2. Malformed UTF-8 gives
// no list at all, and the test for that comes first, so the list is not touched when it is
// missing.
void CheckDisplayName(const std::string& name) {
  const std::optional<std::vector<char32_t>> chars = CodePoints(name);
  const bool ok = chars && chars->size() >= Limits::kMinDisplayName && chars->size() <= Limits::kMaxDisplayName &&
                  std::none_of(chars->begin(), chars->end(), IsHidden);
  if (!ok) {
    Refuse(ErrorCode::InvalidDisplayName,
           fmt::format("\"{}\" has {} to {} printable characters, in UTF-8, without controls or invisible marks",
                       wire::kDisplayName, Limits::kMinDisplayName, Limits::kMaxDisplayName));
  }
}

bool IsCountryCode(std::string_view code) {
  return code.size() == 2 && std::all_of(code.begin(), code.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// The ranges are spelled out, so the result does not depend on the C locale, and the bytes of
// non-ASCII characters fail.
void CheckStatisticName(const std::string& name) {
  const bool ok = !name.empty() && name.size() <= Limits::kMaxStatisticNameBytes &&
                  std::all_of(name.begin(), name.end(), [](char c) {
                    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                           c == '-' || c == '.';
                  });
  if (!ok) Refuse(ErrorCode::InvalidStatistic, fmt::format("\"{}\" is not a statistic name", name));
}

// Stricter than a statistic name: '-' and '.' are refused here.
void CheckEventName(const std::string& name) {
  const bool ok =
      !name.empty() && name.size() <= Limits::kMaxEventNameBytes && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
      });
  if (!ok) {
    Refuse(ErrorCode::InvalidRequest,
           fmt::format("\"{}\" is not an event name (1 to {} of A-Z, a-z, 0-9, _)", name, Limits::kMaxEventNameBytes));
  }
}

// Without a known country this is an empty array, so a caller that asked for locations still gets
// the field.
Json LocationsOf(const PlayerRow& p) {
  Json out = Json::array();
  if (!p.countryCode.empty()) out.push_back({{wire::kCountryCode, p.countryCode}});
  return out;
}

// Keeps the order of the rows it is given. An avatar or display name the player does not have is
// left out rather than sent as null, so readers must expect those fields to be absent.
Json Entries(const std::vector<ScoreRow>& rows) {
  Json out = Json::array();
  for (const ScoreRow& r : rows) {
    Json profile = {{wire::kLocations, LocationsOf(r.player)}};
    if (!r.player.avatarUrl.empty()) profile[wire::kAvatarUrl] = r.player.avatarUrl;
    Json e = {{wire::kPosition, r.position},
              {wire::kStatValue, r.value},
              {wire::kPlayerId, r.player.playerId},
              {wire::kProfile, std::move(profile)}};
    if (r.player.displayName) e[wire::kDisplayName] = *r.player.displayName;
    out.push_back(std::move(e));
  }
  return {{wire::kLeaderboard, std::move(out)}};
}

// Another player's id given in a write is refused: nobody writes for someone else.
void RefuseOthers(const Json& body, const PlayerRow& self) {
  // An absent or empty id means the caller, and naming the caller's own id is accepted too.
  const std::string target = Text(body, wire::kPlayerId, false);
  if (!target.empty() && target != self.playerId) {
    Refuse(ErrorCode::NotAuthorized, "a player may write only its own data");
  }
}

}  // namespace

BackendService::BackendService(std::unique_ptr<BackendStorage> storage, const BackendSeed& seed, Clock clock,
                               std::int64_t ticketLifetime)
    : storage_(std::move(storage)), clock_(std::move(clock)), ticketLifetime_(ticketLifetime) {
  // Refused before anything is written to the storage. With a lifetime of 0 a ticket would count
  // as expired in the very second it was made.
  if (ticketLifetime_ < 1) throw std::invalid_argument("a session ticket lives at least one second");
  if (!clock_) {
    // Whole seconds since the epoch. A clock passed in has to use the same unit as the ticket
    // lifetime, because Run subtracts its readings and compares the result with that lifetime.
    clock_ = [] {
      return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
    };
  }
  // Title data and content go in together in one transaction at each construction. The seed's
  // statistics are not read here.
  storage_->Transaction([&] {
    storage_->ReplaceTitleData(seed.titleData);
    storage_->ReplaceContent(seed.content);
  });
}

Answer BackendService::HandleText(std::string_view operation, std::string_view ticket, std::string_view body) {
  const std::optional<Operation> op = ParseOperation(operation);
  // Returned at once because there is no known operation to name in the error; the later refusals
  // carry one.
  if (!op) return Answer::Failure(ErrorCode::UnknownOperation, fmt::format("no operation named \"{}\"", operation));
  Answer refused;
  // Tested before parsing, so an oversized body costs no parse.
  if (body.size() > Limits::kMaxBodyBytes) {
    refused = Answer::Failure(ErrorCode::RequestTooLarge,
                              fmt::format("a body of {} bytes (at most {})", body.size(), Limits::kMaxBodyBytes));
  } else {
    // With exceptions off, malformed text gives a discarded value instead of a throw; no try block
    // surrounds this call.
    Json parsed = Json::parse(body, nullptr, false);
    if (parsed.is_discarded()) {
      refused = Answer::Failure(ErrorCode::InvalidRequest, "the body is not JSON");
    } else {
      return Handle(*op, ticket, parsed);
    }
  }
  // Handle names the operation in its own errors; this does the same for the refusals decided
  // here.
  refused.error->operation = std::string(ToString(*op));
  return refused;
}

// Can be called directly with JSON that is already parsed, in which case the body size limit of
// HandleText is not applied. An exception of a type not caught below leaves to the caller.
Answer BackendService::Handle(Operation operation, std::string_view ticket, const nlohmann::json& body) {
  Answer answer;
  try {
    // Stands inside the try block, so this refusal becomes an answer like the ones thrown by Run.
    if (!body.is_object()) Refuse(ErrorCode::InvalidRequest, "the body must be a JSON object");
    // If the transaction throws after the data was assigned, the catch blocks replace the whole
    // answer, so an error is not sent along with data.
    storage_->Transaction([&] { answer.data = Run(operation, ticket, body); });
  } catch (const ServiceFault& f) {
    answer = Answer::Failure(f.code(), f.what());
  } catch (const StorageError& e) {
    answer = Answer::Failure(ErrorCode::InternalError, e.what());
  } catch (const Json::exception& e) {
    answer = Answer::Failure(ErrorCode::InvalidRequest, e.what());
  }
  if (answer.error) answer.error->operation = std::string(ToString(operation));
  return answer;
}

Json BackendService::Run(Operation operation, std::string_view ticket, const Json& body) {
  BackendStorage& s = *storage_;
  // Read once per request, so the expiry test and the times written all use the same second.
  const std::int64_t now = clock_();

  // Handled ahead of the ticket check, since a player has no ticket before the first login.
  if (operation == Operation::LoginWithCustomId) {
    const std::string customId = Text(body, wire::kCustomId);
    if (customId.empty() || customId.size() > Limits::kMaxCustomIdBytes) {
      Refuse(ErrorCode::InvalidRequest, fmt::format("a custom id has 1 to {} bytes", Limits::kMaxCustomIdBytes));
    }
    const std::string country = Text(body, wire::kCountryCode, false);
    if (!country.empty() && !IsCountryCode(country)) {
      Refuse(ErrorCode::InvalidRequest, "a country code is two capital letters");
    }
    std::optional<PlayerRow> player = s.PlayerByCustomId(customId);
    const bool created = !player;
    if (created) {
      // Creating an account has to be asked for; without the flag an unknown custom id is an
      // error.
      if (!Flag(body, wire::kCreateAccount, false)) Refuse(ErrorCode::AccountNotFound, "no account for that custom id");
      std::string id = RandomHex(kPlayerIdBytes);
      while (s.PlayerById(id)) id = RandomHex(kPlayerIdBytes);
      std::transform(id.begin(), id.end(), id.begin(), [](char c) { return static_cast<char>(std::toupper(c)); });
      player = s.CreatePlayer(id, customId, now);
    }
    // A login without a country leaves the stored one as it is.
    if (!country.empty()) s.SetCountry(player->row, country);
    // The player's expired sessions go at each login; asked for, the live ones go too.
    s.RemoveTickets(player->row, Flag(body, wire::kLogOutOtherSessions, false)
                                     ? std::numeric_limits<std::int64_t>::max()
                                     : now - ticketLifetime_ + 1);
    // Made after the removal above; the other way round, logging out the other sessions would take
    // the new ticket with them.
    const std::string ticketText = NewSessionTicket();
    // Storage gets only the hash, so the ticket text in this answer cannot be read back later.
    s.AddTicket(Sha256(ticketText), player->row, now);
    return {{wire::kPlayerId, player->playerId}, {wire::kSessionTicket, ticketText}, {wire::kNewlyCreated, created}};
  }

  if (ticket.empty()) Refuse(ErrorCode::NotAuthenticated, "a session ticket is required");
  // Looked up by its hash: the ticket itself is never stored nor compared.
  const std::optional<SessionRow> session = s.SessionByTicket(Sha256(ticket));
  if (!session) Refuse(ErrorCode::NotAuthenticated, "the session ticket is not valid");
  // With a lifetime of 60, a ticket made at 1000 works up to 1059 and is refused at 1060. The
  // cutoff computed at login agrees: at 1060 it is 1060 - 60 + 1 = 1001, the oldest creation time
  // still valid.
  if (now - session->created >= ticketLifetime_) {
    Refuse(ErrorCode::NotAuthenticated, "the session ticket has expired; log in again");
  }
  // A reference into session, which lives until Run returns; playerNamed relies on it as well.
  const PlayerRow& self = session->player;
  // "Required" asks only that the field be present: an empty text still means the caller. The
  // caller's own row comes from the session without another lookup.
  auto playerNamed = [&](const char* key, bool required) -> PlayerRow {
    const std::string id = Text(body, key, required);
    if (id.empty() || id == self.playerId) return self;
    std::optional<PlayerRow> p = s.PlayerById(id);
    if (!p) Refuse(ErrorCode::AccountNotFound, fmt::format("no player {}", id));
    return *p;
  };

  switch (operation) {
    // Already answered above the ticket check, so this case is not reached.
    case Operation::LoginWithCustomId: break;
    case Operation::GetPlayerProfile: {
      const PlayerRow p = playerNamed(wire::kPlayerId, true);
      Json out = {{wire::kPlayerId, p.playerId}, {wire::kCreated, p.created}};
      // The flag is read first, so one of the wrong type is refused even for a player without a
      // display name. A player who has none gets no field.
      if (Flag(body, wire::kShowDisplayName, false) && p.displayName) out[wire::kDisplayName] = *p.displayName;
      if (Flag(body, wire::kShowLocations, false)) out[wire::kLocations] = LocationsOf(p);
      return out;
    }
    case Operation::GetUserData: {
      const PlayerRow p = playerNamed(wire::kPlayerId, false);
      // Read before the data: a database server may let an update land between the two reads,
      // and the version must never claim data newer than the rows returned.
      const std::int64_t version = s.DataVersion(p.row);
      // Starts as an object, so a player without data gets {} and not null.
      Json data = Json::object();
      // The second argument is true when the rows belong to someone other than the caller.
      for (const UserDataRow& r : s.UserData(p.row, p.row != self.row)) {
        data[r.key] = {
            {wire::kValue, r.value},
            {wire::kPermission, ToString(r.isPublic ? UserDataPermission::Public : UserDataPermission::Private)},
            {wire::kLastUpdated, r.updated}};
      }
      return {{wire::kData, std::move(data)}, {wire::kDataVersion, version}};
    }
    case Operation::UpdateUserData: {
      RefuseOthers(body, self);
      const auto data = body.find(wire::kData);
      if (data == body.end() || !data->is_object() || data->empty()) {
        Refuse(ErrorCode::InvalidRequest, "\"data\" must be an object of key -> text");
      }
      if (data->size() > Limits::kMaxUserDataKeys) {
        Refuse(ErrorCode::RequestTooLarge, fmt::format("at most {} keys in one update", Limits::kMaxUserDataKeys));
      }
      const std::string permission = Text(body, wire::kPermission, false);
      if (!permission.empty() && permission != ToString(UserDataPermission::Public) &&
          permission != ToString(UserDataPermission::Private)) {
        Refuse(ErrorCode::InvalidRequest, "\"permission\" is Public or Private");
      }
      // An update without a permission counts as private, so writing a public key again without
      // naming "Public" hands it to storage as private.
      const bool isPublic = permission == ToString(UserDataPermission::Public);
      // All keys and values are checked before the first write, and before the version is counted.
      for (const auto& [key, value] : data->items()) {
        if (key.empty() || key.size() > Limits::kMaxKeyBytes) {
          Refuse(ErrorCode::RequestTooLarge, fmt::format("a key has 1 to {} bytes", Limits::kMaxKeyBytes));
        }
        if (!value.is_string())
          Refuse(ErrorCode::InvalidRequest, fmt::format("the value of \"{}\" must be a text", key));
        // Measures the text in place, without copying it; get_ref would throw for another type,
        // which the check above rules out.
        if (value.get_ref<const std::string&>().size() > Limits::kMaxValueBytes) {
          Refuse(ErrorCode::RequestTooLarge,
                 fmt::format("the value of \"{}\" is over {} bytes", key, Limits::kMaxValueBytes));
        }
      }
      // Stays empty when the field is absent, and the update is then applied whatever the current
      // version is.
      std::optional<std::int64_t> basedOn;
      if (const auto it = body.find(wire::kBasedOnDataVersion); it != body.end()) {
        basedOn = WholeIn(*it, 0, std::numeric_limits<std::int64_t>::max());
        if (!basedOn) {
          Refuse(ErrorCode::InvalidRequest,
                 fmt::format("\"{}\" must be a whole number from 0", wire::kBasedOnDataVersion));
        }
      }
      // Counted before the check: it holds off other writers of this player until the answer.
      const std::int64_t version = s.NextDataVersion(self.row);
      // NextDataVersion gives the new number, so version - 1 is the one before this update. If it
      // returns 5, an update based on 4 goes through and one based on 3 is refused. A base of 0
      // matches only when it returns 1.
      if (basedOn && *basedOn != version - 1) {
        Refuse(ErrorCode::DataVersionConflict,
               fmt::format("the user data is at version {}; this update was based on version {}: read it again",
                           version - 1, *basedOn));
      }
      for (const auto& [key, value] : data->items())
        s.PutUserData(self.row, {key, value.get<std::string>(), isPublic, now});
      // The new version goes back to the caller, who can base the next update on it.
      return {{wire::kDataVersion, version}};
    }
    case Operation::GetTitleData: {
      std::map<std::string, std::string> all = s.TitleData();
      const auto keys = body.find(wire::kKeys);
      // Leaving out the keys asks for everything, while an empty list gives an empty object.
      if (keys == body.end()) return {{wire::kData, all}};
      if (!keys->is_array()) Refuse(ErrorCode::InvalidRequest, "\"keys\" must be a list of texts");
      Json data = Json::object();
      for (const Json& k : *keys) {
        if (!k.is_string()) Refuse(ErrorCode::InvalidRequest, "\"keys\" must be a list of texts");
        // A key the title does not have is skipped without an error, and one listed twice appears
        // once.
        if (const auto it = all.find(k.get<std::string>()); it != all.end()) data[it->first] = it->second;
      }
      return {{wire::kData, std::move(data)}};
    }
    case Operation::UpdateUserTitleDisplayName: {
      const std::string name = Text(body, wire::kDisplayName);
      CheckDisplayName(name);
      s.SetDisplayName(self.row, name);
      return {{wire::kDisplayName, name}};
    }
    case Operation::UpdatePlayerStatistics: {
      RefuseOthers(body, self);
      const auto list = body.find(wire::kStatistics);
      if (list == body.end() || !list->is_array() || list->empty()) {
        Refuse(ErrorCode::InvalidRequest, "\"statistics\" must be a list of name and value");
      }
      if (list->size() > Limits::kMaxStatisticsPerUpdate) {
        Refuse(ErrorCode::RequestTooLarge,
               fmt::format("at most {} statistics in one update", Limits::kMaxStatisticsPerUpdate));
      }
      // Collected first and written afterwards, so a bad third item stops the request before the
      // first two reach the storage.
      std::vector<std::pair<std::string, std::int64_t>> updates;
      for (const Json& item : *list) {
        if (!item.is_object()) Refuse(ErrorCode::InvalidRequest, "each statistic is an object of name and value");
        std::string name = Text(item, wire::kStatisticName);
        CheckStatisticName(name);
        const auto value = item.find(wire::kValue);
        // A missing value ends up empty like one of the wrong kind, and both get the same refusal
        // below. 2147483647 is accepted and 2147483648 is not.
        const std::optional<std::int64_t> whole =
            value == item.end()
                ? std::nullopt
                : WholeIn(*value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
        if (!whole) {
          Refuse(ErrorCode::InvalidStatistic, fmt::format("the value of \"{}\" must be a 32-bit whole number", name));
        }
        updates.emplace_back(std::move(name), *whole);
      }
      // A name listed twice is handed to the storage twice, in the order of the list.
      for (const auto& [name, value] : updates) s.SetStatistic(name, self.row, value);
      return Json::object();
    }
    case Operation::GetLeaderboard: {
      const std::string name = Text(body, wire::kStatisticName);
      CheckStatisticName(name);
      // Positions count from 0, so the default starts at the top of the board.
      const int start = Whole(body, wire::kStartPosition, 0, 0, std::numeric_limits<int>::max());
      const int max = Whole(body, wire::kMaxResults, 10, 1, Limits::kMaxLeaderboardResults);
      return Entries(s.Top(name, start, max));
    }
    case Operation::GetLeaderboardAroundPlayer: {
      const std::string name = Text(body, wire::kStatisticName);
      CheckStatisticName(name);
      const PlayerRow p = playerNamed(wire::kPlayerId, false);
      // By default the window holds one entry, the player alone.
      const int max = Whole(body, wire::kMaxResults, 1, 1, Limits::kMaxLeaderboardResults);
      const std::optional<int> position = s.Position(name, p.row);
      // A player who is not on the board gets an empty list, not an error.
      if (!position) return Entries({});
      // The player in the middle, the window kept full at either end of the board.
      int start = std::max(0, *position - (max - 1) / 2);
      // On a board of 20 with max 5, position 19 first gives 17 and is pulled back to 15, showing
      // 15 to 19. On a board of 3 the limit is 3 - 5 = -2, and the outer max brings it back to 0.
      // An even max shows one more entry below the player than above.
      start = std::max(0, std::min(start, s.BoardSize(name) - max));
      return Entries(s.Top(name, start, max));
    }
    case Operation::GetContentDownloadUrl: {
      const std::string key = Text(body, wire::kKey);
      const std::string method = Text(body, wire::kHttpMethod, false);
      // The method is only checked; GET and HEAD get the same address.
      if (!method.empty() && method != "GET" && method != "HEAD") {
        Refuse(ErrorCode::InvalidRequest, "\"httpMethod\" is GET or HEAD");
      }
      Flag(body, wire::kThruCdn, true);  // one address serves both ways here; only its form is checked
      std::optional<std::string> address = s.ContentAddress(key);
      if (!address) Refuse(ErrorCode::ContentNotFound, fmt::format("no content under \"{}\"", key));
      return {{wire::kUrl, *address}};
    }
    case Operation::WritePlayerEvent: {
      RefuseOthers(body, self);
      const std::string name = Text(body, wire::kEventName);
      CheckEventName(name);
      const auto payload = body.find(wire::kBody);
      if (payload == body.end() || !payload->is_object())
        Refuse(ErrorCode::InvalidRequest, "\"body\" must be an object");
      // The payload is handed over as compact JSON text. dump() throws on a string that is not
      // valid UTF-8, which Handle answers as InvalidRequest.
      const std::int64_t id = s.AddPlayerEvent(self.row, {0, name, payload->dump(), now});
      return {{wire::kEventId, id}};
    }
  }
  // Reached by an Operation value that has no case above. Refuse does not return, so no return
  // statement is needed after it.
  Refuse(ErrorCode::UnknownOperation, "no such operation");
}

}  // namespace services::backend
