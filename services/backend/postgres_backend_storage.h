#pragma once

#include <memory>
#include <string>

#include "services/backend/backend_storage.h"

namespace pqxx {
class dbtransaction;
}  // namespace pqxx

namespace services::backend {

// The backend's storage in a PostgreSQL database that several servers share: nothing the answers
// depend on is held in the process, so a write through one server is read through any other at
// once. A board's positions come from the database: a count of players per value kept beside the
// scores, summed above a player's value, and an index over (value, when it was reached) for ties.
class PostgresBackendStorage : public BackendStorage {
 public:
  // Connects and creates or brings up to date the schema; a database holding tables that are not
  // ours, or a schema newer than this backend knows, is a StorageError and is left as it is.
  explicit PostgresBackendStorage(const std::string& url);
  ~PostgresBackendStorage() override;

  // One database transaction; one that loses a race with another server (a deadlock, a
  // serialisation failure, a key two servers inserted at once) runs again from the start.
  void Transaction(const std::function<void()>& work) override;

  std::optional<PlayerRow> PlayerByCustomId(std::string_view customId) override;
  std::optional<PlayerRow> PlayerById(std::string_view playerId) override;
  PlayerRow CreatePlayer(std::string_view playerId, std::string_view customId, std::int64_t now) override;
  void SetDisplayName(std::int64_t player, std::string_view name) override;
  void SetCountry(std::int64_t player, std::string_view countryCode) override;
  bool SetAvatarUrl(std::string_view playerId, std::string_view url) override;

  void AddTicket(const TicketHash& hash, std::int64_t player, std::int64_t now) override;
  std::optional<SessionRow> SessionByTicket(const TicketHash& hash) override;
  void RemoveTickets(std::int64_t player, std::int64_t createdBefore) override;

  std::vector<UserDataRow> UserData(std::int64_t player, bool publicOnly) override;
  void PutUserData(std::int64_t player, const UserDataRow& row) override;
  std::int64_t DataVersion(std::int64_t player) override;
  std::int64_t NextDataVersion(std::int64_t player) override;

  void SetStatistic(std::string_view name, std::int64_t player, std::int64_t value) override;
  std::vector<ScoreRow> Top(std::string_view name, int start, int count) override;
  std::optional<int> Position(std::string_view name, std::int64_t player) override;
  int BoardSize(std::string_view name) override;

  std::int64_t AddPlayerEvent(std::int64_t player, const PlayerEventRow& event) override;
  std::vector<PlayerEventRow> PlayerEvents(std::string_view playerId, int limit) override;

  void ReplaceTitleData(const std::map<std::string, std::string>& data) override;
  std::map<std::string, std::string> TitleData() override;
  void ReplaceContent(const std::map<std::string, std::string>& addresses) override;
  std::optional<std::string> ContentAddress(std::string_view key) override;

 private:
  void Connect();
  void SetUp();
  pqxx::dbtransaction& Tx();

  std::string where_;  // the database as messages name it, without a password
  std::string url_;
  struct Connection;
  std::unique_ptr<Connection> connection_;
  pqxx::dbtransaction* tx_ = nullptr;
};

}  // namespace services::backend
