#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/device/durability.h"
#include "engine/device/sqlite.h"
#include "services/backend/backend_storage.h"
#include "services/backend/rank_index.h"

namespace services::backend {

// The backend's storage in one SQLite file (WAL). The boards' order is kept in memory, read from
// the file the first time a board is used, so one service owns a database file at a time.
class SqliteBackendStorage : public BackendStorage {
 public:
  enum class Holder : std::uint8_t {
    Shared,  // the caller sees to it that no other service writes the file
    // The file is locked for as long as the storage lives: another opener asking for it, in this
    // process or another, is refused, and the kernel drops the lock when the holder dies.
    OneServer,
  };

  // Opens or creates `file`; a file that is not ours or is damaged is a StorageError naming it,
  // as is a file held by another OneServer storage (the message names the holder's process).
  // A scratch database commits without syncing.
  explicit SqliteBackendStorage(const std::filesystem::path& file,
                                engine::Durability durability = engine::Durability::Synced,
                                Holder holder = Holder::Shared);
  ~SqliteBackendStorage() override;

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
  struct PendingScore {
    std::string board;
    std::int64_t player;
    RankIndex::Score score;
  };
  sqlite3_stmt* Statement(int which);
  [[noreturn]] void Fail(const char* what, int rc) const;
  void SetUp();
  void Step(sqlite3_stmt* stmt, const char* what);
  std::optional<PlayerRow> OnePlayer(sqlite3_stmt* stmt, const char* what);
  RankIndex& Board(std::string_view name);

  // Closed after the database: closing any descriptor of the file drops SQLite's own locks on it.
  struct FileLock {
    int fd = -1;
    ~FileLock();
  };

  std::filesystem::path path_;
  FileLock lock_;
  engine::sqlite::DbPtr db_;
  std::vector<engine::sqlite::StmtPtr> statements_;
  std::map<std::string, RankIndex, std::less<>> boards_;
  bool inTransaction_ = false;
  std::vector<PendingScore> pending_;        // this transaction's new scores, for the boards at commit
  std::vector<std::string> loadedInThisTx_;  // boards read while this transaction's writes show
};

}  // namespace services::backend
