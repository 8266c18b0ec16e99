#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace services::backend {

// The storage failed (the disk, a damaged file); the request that hit it keeps nothing.
class StorageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using TicketHash = std::array<std::uint8_t, 32>;

struct PlayerRow {
  std::int64_t row = 0;  // the storage's own key
  std::string playerId;
  std::string customId;
  std::optional<std::string> displayName;
  std::string countryCode;  // empty: no location known
  std::int64_t created = 0;
  std::string avatarUrl;  // empty: none
};

// A session: whose it is and when it began (Unix seconds).
struct SessionRow {
  PlayerRow player;
  std::int64_t created = 0;
};

struct UserDataRow {
  std::string key;
  std::string value;
  bool isPublic = false;
  std::int64_t updated = 0;
};

struct PlayerEventRow {
  std::int64_t id = 0;  // grows with every event stored
  std::string name;
  std::string body;  // JSON object text
  std::int64_t created = 0;
};

struct ScoreRow {
  int position = 0;  // zero-based
  std::int64_t value = 0;
  PlayerRow player;
};

// What the service keeps: one file (SQLite) or a database server (PostgreSQL). Every call runs inside
// Transaction(); a board orders by value, highest first, and a tie goes to who reached it first.
class BackendStorage {
 public:
  virtual ~BackendStorage() = default;

  // Runs `work` as one transaction: all of its writes are kept, or none when it throws.
  virtual void Transaction(const std::function<void()>& work) = 0;

  virtual std::optional<PlayerRow> PlayerByCustomId(std::string_view customId) = 0;
  virtual std::optional<PlayerRow> PlayerById(std::string_view playerId) = 0;
  // A new player with a fresh unique id; an id already taken is a StorageError.
  virtual PlayerRow CreatePlayer(std::string_view playerId, std::string_view customId, std::int64_t now) = 0;
  virtual void SetDisplayName(std::int64_t player, std::string_view name) = 0;
  virtual void SetCountry(std::int64_t player, std::string_view countryCode) = 0;
  // Set by operators, never over the network; false when no player has that id.
  virtual bool SetAvatarUrl(std::string_view playerId, std::string_view url) = 0;

  virtual void AddTicket(const TicketHash& hash, std::int64_t player, std::int64_t now) = 0;
  virtual std::optional<SessionRow> SessionByTicket(const TicketHash& hash) = 0;
  // Ends the player's sessions that began before `createdBefore`.
  virtual void RemoveTickets(std::int64_t player, std::int64_t createdBefore) = 0;

  virtual std::vector<UserDataRow> UserData(std::int64_t player, bool publicOnly) = 0;
  virtual void PutUserData(std::int64_t player, const UserDataRow& row) = 0;
  // How many updates the player's user data has had: 0 before the first.
  virtual std::int64_t DataVersion(std::int64_t player) = 0;
  // Counts an update of the player's user data and returns its version. Until the transaction
  // ends no other writer of that player's data gets past this call, so a version read here is
  // the one the update is based on.
  virtual std::int64_t NextDataVersion(std::int64_t player) = 0;

  virtual void SetStatistic(std::string_view name, std::int64_t player, std::int64_t value) = 0;
  virtual std::vector<ScoreRow> Top(std::string_view name, int start, int count) = 0;
  // The player's zero-based position, or none when the player has no value on the board.
  virtual std::optional<int> Position(std::string_view name, std::int64_t player) = 0;
  // Players with a value on the board.
  virtual int BoardSize(std::string_view name) = 0;

  // Stores the event (its id is ignored) and returns its id.
  virtual std::int64_t AddPlayerEvent(std::int64_t player, const PlayerEventRow& event) = 0;
  // The newest `limit` events of the player with that id, oldest first; none for an unknown id.
  virtual std::vector<PlayerEventRow> PlayerEvents(std::string_view playerId, int limit) = 0;

  virtual void ReplaceTitleData(const std::map<std::string, std::string>& data) = 0;
  virtual std::map<std::string, std::string> TitleData() = 0;
  virtual void ReplaceContent(const std::map<std::string, std::string>& addresses) = 0;
  virtual std::optional<std::string> ContentAddress(std::string_view key) = 0;
};

}  // namespace services::backend
