/*
 * Keeps the backend's data in one SQLite file, with the boards' order held in memory. The
 * constructor locks and checks the file, brings its schema up to date and prepares the statements
 * that the methods then bind and step. A board is read from the file at its first use and answered
 * from its RankIndex afterwards. New scores are written to the file at once but wait in pending_
 * until Transaction() has committed, so a rollback leaves the boards in memory correct. SQLite
 * errors are turned into StorageError.
 */
#include "services/backend/sqlite_backend_storage.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include <fmt/format.h>
#include <sqlite3.h>

namespace services::backend {

namespace sq = engine::sqlite;

namespace {

// "KVBK": marks a file as a backend database, so a foreign SQLite file is refused, not changed.
constexpr std::int64_t kApplicationId = 0x4B56424B;
// How long SQLite keeps trying while another connection holds the database lock before a statement
// fails as busy.
constexpr int kBusyTimeoutMs = 5000;

// The schema as it stood before versions were counted: such files are at version 0.
constexpr const char* kBaseSchema = R"sql(
CREATE TABLE IF NOT EXISTS players(
  row INTEGER PRIMARY KEY, player_id TEXT NOT NULL UNIQUE, custom_id TEXT NOT NULL UNIQUE,
  display_name TEXT, country TEXT NOT NULL DEFAULT '', created INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS tickets(
  hash BLOB PRIMARY KEY, player INTEGER NOT NULL REFERENCES players(row), created INTEGER NOT NULL) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS user_data(
  player INTEGER NOT NULL REFERENCES players(row), key TEXT NOT NULL, value TEXT NOT NULL,
  public INTEGER NOT NULL, updated INTEGER NOT NULL, PRIMARY KEY(player, key)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS statistics(
  name TEXT NOT NULL, player INTEGER NOT NULL REFERENCES players(row), value INTEGER NOT NULL,
  seq INTEGER NOT NULL, PRIMARY KEY(name, player)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS title_data(key TEXT PRIMARY KEY, value TEXT NOT NULL) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS content(key TEXT PRIMARY KEY, address TEXT NOT NULL) WITHOUT ROWID;
)sql";

// Each step takes a file from the version of its index to the next one; a file records the version
// it reached, so older files are brought up to date when opened. Only ever append.
constexpr const char* kMigrations[] = {
    "ALTER TABLE players ADD COLUMN avatar_url TEXT NOT NULL DEFAULT '';"
    "CREATE TABLE player_events(row INTEGER PRIMARY KEY, player INTEGER NOT NULL REFERENCES players(row),"
    "  name TEXT NOT NULL, body TEXT NOT NULL, created INTEGER NOT NULL);"
    "CREATE INDEX player_events_by_player ON player_events(player, row);",
    // A login ends the player's older sessions.
    "CREATE INDEX tickets_by_player ON tickets(player, created);",
    // User data carries a version, so an update based on older data can be refused.
    "ALTER TABLE players ADD COLUMN data_version INTEGER NOT NULL DEFAULT 0;",
};
// The version an up-to-date file records: 3 with the three steps above. It grows by itself when a
// step is appended.
constexpr std::int64_t kSchemaVersion = static_cast<std::int64_t>(std::size(kMigrations));

// Indexes into kSql and statements_. The order must match kSql line by line, because nothing
// checks that a name and its SQL belong together. kStmtCount stays last, as it gives the size of
// both.
enum Stmt {
  kBegin,
  kCommit,
  kRollback,
  kPlayerByCustomId,
  kPlayerById,
  kPlayerByRow,
  kInsertPlayer,
  kSetName,
  kSetCountry,
  kSetAvatar,
  kAddTicket,
  kSessionByTicket,
  kRemoveTickets,
  kUserData,
  kPublicUserData,
  kPutUserData,
  kDataVersion,
  kNextDataVersion,
  kSetStatistic,
  kBoardScores,
  kAddEvent,
  kPlayerEvents,
  kClearTitleData,
  kPutTitleData,
  kTitleData,
  kClearContent,
  kPutContent,
  kContent,
  kStmtCount,
};

// ReadPlayer takes these columns by position. They carry no table name, so the session statement,
// which joins two tables that both have `created`, spells them out with the prefix p. and has to
// be changed along with this list.
#define KORVADINE_PLAYER_COLUMNS "row, player_id, custom_id, display_name, country, created, avatar_url"
// One statement per entry, in the order of Stmt. BEGIN IMMEDIATE takes the write lock at the
// start, so a transaction that reads first and writes later cannot lose its turn to another writer
// in between.
constexpr const char* kSql[kStmtCount] = {
    "BEGIN IMMEDIATE",
    "COMMIT",
    "ROLLBACK",
    "SELECT " KORVADINE_PLAYER_COLUMNS " FROM players WHERE custom_id = ?1",
    "SELECT " KORVADINE_PLAYER_COLUMNS " FROM players WHERE player_id = ?1",
    "SELECT " KORVADINE_PLAYER_COLUMNS " FROM players WHERE row = ?1",
    "INSERT INTO players(player_id, custom_id, created) VALUES(?1, ?2, ?3)",
    "UPDATE players SET display_name = ?2 WHERE row = ?1",
    "UPDATE players SET country = ?2 WHERE row = ?1",
    "UPDATE players SET avatar_url = ?2 WHERE player_id = ?1",
    "INSERT INTO tickets(hash, player, created) VALUES(?1, ?2, ?3)",
    "SELECT p.row, p.player_id, p.custom_id, p.display_name, p.country, p.created, p.avatar_url, t.created "
    "FROM tickets t JOIN players p ON p.row = t.player WHERE t.hash = ?1",
    "DELETE FROM tickets WHERE player = ?1 AND created < ?2",
    "SELECT key, value, public, updated FROM user_data WHERE player = ?1 ORDER BY key",
    "SELECT key, value, public, updated FROM user_data WHERE player = ?1 AND public = 1 ORDER BY key",
    "INSERT INTO user_data(player, key, value, public, updated) VALUES(?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT(player, key) DO UPDATE SET value = excluded.value, public = excluded.public, "
    "updated = excluded.updated",
    "SELECT data_version FROM players WHERE row = ?1",
    "UPDATE players SET data_version = data_version + 1 WHERE row = ?1 RETURNING data_version",
    "INSERT INTO statistics(name, player, value, seq) VALUES(?1, ?2, ?3, ?4) "
    "ON CONFLICT(name, player) DO UPDATE SET value = excluded.value, seq = excluded.seq",
    "SELECT player, value, seq FROM statistics WHERE name = ?1",
    "INSERT INTO player_events(player, name, body, created) VALUES(?1, ?2, ?3, ?4)",
    "SELECT row, name, body, created FROM (SELECT e.row, e.name, e.body, e.created FROM player_events e "
    "JOIN players p ON p.row = e.player WHERE p.player_id = ?1 ORDER BY e.row DESC LIMIT ?2) ORDER BY row",
    "DELETE FROM title_data",
    "INSERT INTO title_data(key, value) VALUES(?1, ?2)",
    "SELECT key, value FROM title_data ORDER BY key",
    "DELETE FROM content",
    "INSERT INTO content(key, address) VALUES(?1, ?2)",
    "SELECT address FROM content WHERE key = ?1",
};
#undef KORVADINE_PLAYER_COLUMNS

// Reads the seven player columns from the row the statement stands on, so it must be called after
// a step that gave SQLITE_ROW and before the next step.
PlayerRow ReadPlayer(sqlite3_stmt* s) {
  PlayerRow p;
  p.row = sqlite3_column_int64(s, 0);
  p.playerId = sq::ColumnText(s, 1);
  p.customId = sq::ColumnText(s, 2);
  // A player without a display name has a null here, and the field then keeps its initial state
  // instead of becoming an empty text.
  if (sqlite3_column_type(s, 3) != SQLITE_NULL) p.displayName = sq::ColumnText(s, 3);
  p.countryCode = sq::ColumnText(s, 4);
  p.created = sqlite3_column_int64(s, 5);
  p.avatarUrl = sq::ColumnText(s, 6);
  return p;
}

// The process holding an flock on the file open as `fd`, from the kernel's list of locks; 0 when
// none is found.
long FlockHolder(int fd) {
  // Used only to make an error message more helpful, so each failure ends in 0 and none is
  // reported.
  struct stat st {};
  if (::fstat(fd, &st) != 0) return 0;
  // The form in which the kernel's list names a file: device numbers in hex with at least two
  // digits, the inode in decimal. Device 8:1 with inode 1234 gives "08:01:1234".
  const std::string device = fmt::format("{:02x}:{:02x}:{}", major(st.st_dev), minor(st.st_dev), st.st_ino);
  std::ifstream locks("/proc/locks");
  for (std::string line; std::getline(locks, line);) {
    std::istringstream fields(line);
    std::string id, kind, mode, access, where;
    long pid = 0;
    // A line reads like "1: FLOCK ADVISORY WRITE 4321 08:01:1234 0 EOF", and the first six fields
    // are enough. A process still waiting for a lock has "->" as its second field, so its line
    // does not match and only a holder is reported.
    if (fields >> id >> kind >> mode >> access >> pid >> where && kind == "FLOCK" && where == device) return pid;
  }
  return 0;
}

}  // namespace

// Closing the descriptor releases the flock, so the lock lasts as long as the storage. A negative
// fd means that none was taken.
SqliteBackendStorage::FileLock::~FileLock() {
  if (fd >= 0) ::close(fd);
}

// The order matters: the lock comes before the database is opened, the check for a foreign file
// before anything in it is changed, and the schema before the statements, which SQLite can prepare
// only against existing tables. An exception at any point releases what was already taken, as the
// members own it.
SqliteBackendStorage::SqliteBackendStorage(const std::filesystem::path& file, engine::Durability durability,
                                           Holder holder)
    : path_(file) {
  if (holder == Holder::OneServer) {
    // An flock, which SQLite's own (POSIX) locks neither take nor disturb; an empty new file is
    // what SQLite makes of a new database anyway.
    lock_.fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lock_.fd < 0) throw StorageError(fmt::format("backend database {}: {}", file.string(), std::strerror(errno)));
    int rc;
    // LOCK_NB makes a held lock fail at once instead of waiting for the other server to stop. Only
    // an interruption by a signal is tried again.
    while ((rc = ::flock(lock_.fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {}
    // This error means that somebody else holds the lock; other errors are reported below with the
    // system's own text.
    if (rc != 0 && errno == EWOULDBLOCK) {
      const long pid = FlockHolder(lock_.fd);
      throw StorageError(
          fmt::format("backend database {} is in use by another server{}; stop it or choose another file",
                      file.string(), pid > 0 ? fmt::format(" (process {})", pid) : ""));
    }
    if (rc != 0)
      throw StorageError(fmt::format("backend database {}: cannot lock: {}", file.string(), std::strerror(errno)));
  }
  sq::Opened opened = sq::Open(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  if (!opened.db) throw StorageError(fmt::format("backend database {}: {}", file.string(), opened.error));
  db_ = std::move(opened.db);
  // Set before the first statement runs, so the checks and the set-up wait for a busy file too.
  sqlite3_busy_timeout(db_.get(), kBusyTimeoutMs);
  int rc = SQLITE_OK;
  // Before anything is written: a scratch database syncs none of its writes.
  if (durability == engine::Durability::Scratch) {
    rc = sq::Exec(db_.get(), "PRAGMA synchronous=OFF");
    if (rc != SQLITE_OK) Fail("cannot be set up", rc);
  }
  const std::optional<std::int64_t> appId = sq::QueryInt(db_.get(), "PRAGMA application_id", &rc);
  if (rc != SQLITE_OK) Fail("cannot be read", rc);
  const std::optional<std::int64_t> objects = sq::QueryInt(db_.get(), "SELECT count(*) FROM sqlite_master", &rc);
  if (rc != SQLITE_OK) Fail("cannot be read", rc);
  // A new file has no application id and no objects, and passes. A file that holds objects must
  // carry the id, so another program's database is refused before the journal mode or a table is
  // touched.
  if (appId.value_or(0) != kApplicationId && objects.value_or(0) != 0) {
    throw StorageError(fmt::format("backend database {}: not a backend database; left as it is", file.string()));
  }
  // These settings must be made outside a transaction: inside one, SQLite cannot switch to WAL and
  // ignores foreign_keys. That is why they stand here and not in SetUp(). The second form does not
  // name synchronous, so a scratch database keeps the OFF set above.
  rc = sq::Exec(db_.get(), durability == engine::Durability::Synced
                               ? "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;"
                               : "PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON;");
  if (rc != SQLITE_OK) Fail("cannot be set up", rc);
  SetUp();
  statements_.resize(kStmtCount);
  // Preparing all statements now makes a mistake in the SQL, or a table that does not fit it, show
  // when the storage opens and not at some later request.
  for (int i = 0; i < kStmtCount; ++i) {
    statements_[static_cast<std::size_t>(i)] = sq::Prepare(db_.get(), kSql[i], &rc);
    if (!statements_[static_cast<std::size_t>(i)]) Fail("refused a statement", rc);
  }
}

// Defined here and not in the header, next to the constructor that fills the members.
SqliteBackendStorage::~SqliteBackendStorage() = default;

// Brings the schema to kSchemaVersion in one transaction, so a file is either fully brought up to
// date or left at the version it had.
void SqliteBackendStorage::SetUp() {
  // Takes the write lock before the version is read. Otherwise two processes opening the file
  // together could read the same version and both run the same step.
  int rc = sq::Exec(db_.get(), "BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) Fail("cannot be set up", rc);
  // Read before the rollback, which would clear it.
  auto fail = [&](const char* what, int code) {
    const std::string why = sq::ErrorText(db_.get(), code);
    sq::Exec(db_.get(), "ROLLBACK");
    throw StorageError(fmt::format("backend database {} {}: {}", path_.string(), what, why));
  };
  const std::int64_t version = sq::QueryInt(db_.get(), "PRAGMA user_version", &rc).value_or(0);
  if (rc != SQLITE_OK) fail("cannot be read", rc);
  // A higher version comes from a newer backend. The range check also keeps the migration loop's
  // index valid. The refusal rolls back by itself, since `fail` would add an SQLite error text and
  // there is none.
  if (version < 0 || version > kSchemaVersion) {
    sq::Exec(db_.get(), "ROLLBACK");
    throw StorageError(fmt::format("backend database {}: schema version {} (this backend knows 0 to {}); left as it is",
                                   path_.string(), version, kSchemaVersion));
  }
  // Runs for each file, whatever its version: IF NOT EXISTS makes the base tables a no-op where
  // they already stand. A new file gets its application id here, inside the transaction, so a
  // failed set-up does not leave it marked.
  rc = sq::Exec(db_.get(), fmt::format("PRAGMA application_id={}; {}", kApplicationId, kBaseSchema).c_str());
  if (rc != SQLITE_OK) fail("cannot be set up", rc);
  // A file at version 1 runs steps 1 and 2 and skips step 0; one at version 3 runs none.
  for (auto v = static_cast<std::size_t>(version); v < std::size(kMigrations); ++v) {
    rc = sq::Exec(db_.get(), kMigrations[v]);
    if (rc != SQLITE_OK) fail("cannot be brought up to date", rc);
  }
  rc = sq::Exec(db_.get(), fmt::format("PRAGMA user_version={}; COMMIT", kSchemaVersion).c_str());
  if (rc != SQLITE_OK) fail("cannot be set up", rc);
}

// Always throws. Callers count on that and go on without a return or a check after it.
void SqliteBackendStorage::Fail(const char* what, int rc) const {
  throw StorageError(fmt::format("backend database {} {}: {}", path_.string(), what, sq::ErrorText(db_.get(), rc)));
}

// The statements are shared by all calls, so each use opens a StmtRun before it binds or steps.
sqlite3_stmt* SqliteBackendStorage::Statement(int which) { return statements_[static_cast<std::size_t>(which)].get(); }

// For statements whose rows nobody reads. A row and a normal end both count as success; anything
// else, a broken constraint included, throws with `what` in the message.
void SqliteBackendStorage::Step(sqlite3_stmt* stmt, const char* what) {
  const int rc = sqlite3_step(stmt);
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) Fail(what, rc);
}

// Steps a bound statement that selects at most one player. No row is a normal answer and gives
// nullopt; only an SQLite error throws.
std::optional<PlayerRow> SqliteBackendStorage::OnePlayer(sqlite3_stmt* stmt, const char* what) {
  const int rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) return ReadPlayer(stmt);
  if (rc != SQLITE_DONE) Fail(what, rc);
  return std::nullopt;
}

// Runs `work` once between BEGIN IMMEDIATE and COMMIT. There is no second run after a conflict:
// the write lock is held from the start, so a wait for another writer can only happen at the
// beginning.
void SqliteBackendStorage::Transaction(const std::function<void()>& work) {
  if (inTransaction_) throw std::logic_error("backend storage transactions do not nest");
  {
    // The block ends this use of the statement before the work starts using others.
    sq::StmtRun run(Statement(kBegin));
    Step(Statement(kBegin), "cannot start a transaction");
  }
  // Set only once the transaction has really begun, so a failed BEGIN leaves the storage ready for
  // the next call.
  inTransaction_ = true;
  pending_.clear();
  loadedInThisTx_.clear();
  try {
    work();
    // Inside the try, so that a commit that fails is rolled back and its scores are dropped just
    // like those of failing work.
    sq::StmtRun run(Statement(kCommit));
    Step(Statement(kCommit), "cannot commit");
  } catch (...) {
    {
      sq::StmtRun run(Statement(kRollback));
      // The result is ignored on purpose: SQLite may already have rolled back by itself after a
      // serious error, and the first exception is the one the caller needs.
      sqlite3_step(Statement(kRollback));
    }
    // A board read while this transaction's writes were visible holds them: read it again later.
    for (const std::string& name : loadedInThisTx_) boards_.erase(name);
    inTransaction_ = false;
    pending_.clear();
    throw;
  }
  inTransaction_ = false;
  // Only now, with the scores stored, do the boards in memory change. SetStatistic has loaded each
  // of these boards, so they are found in memory. The order of the calls is kept, so the last
  // score of a player wins.
  for (PendingScore& p : pending_) Board(p.board).Set(p.player, p.score);
  pending_.clear();
}

// custom_id is unique, so one step is enough to find the player or to know that there is none.
std::optional<PlayerRow> SqliteBackendStorage::PlayerByCustomId(std::string_view customId) {
  sqlite3_stmt* s = Statement(kPlayerByCustomId);
  sq::StmtRun run(s);
  sq::BindText(s, 1, customId);
  return OnePlayer(s, "cannot find a player");
}

std::optional<PlayerRow> SqliteBackendStorage::PlayerById(std::string_view playerId) {
  sqlite3_stmt* s = Statement(kPlayerById);
  sq::StmtRun run(s);
  sq::BindText(s, 1, playerId);
  return OnePlayer(s, "cannot find a player");
}

// Inserts the player and builds the answer from the arguments. An id or custom id that is already
// taken breaks a unique constraint and comes out of Step() as a StorageError.
PlayerRow SqliteBackendStorage::CreatePlayer(std::string_view playerId, std::string_view customId, std::int64_t now) {
  {
    sqlite3_stmt* s = Statement(kInsertPlayer);
    sq::StmtRun run(s);
    sq::BindText(s, 1, playerId);
    sq::BindText(s, 2, customId);
    sqlite3_bind_int64(s, 3, now);
    Step(s, "cannot add a player");
  }
  PlayerRow p;
  // The `row` column is the table's integer primary key and so the same as SQLite's rowid. It must
  // be read before another insert on this connection replaces it.
  p.row = sqlite3_last_insert_rowid(db_.get());
  p.playerId = std::string(playerId);
  p.customId = std::string(customId);
  p.created = now;
  return p;
}

// Takes the internal row number; one that matches no player changes nothing and is not an error.
void SqliteBackendStorage::SetDisplayName(std::int64_t player, std::string_view name) {
  sqlite3_stmt* s = Statement(kSetName);
  sq::StmtRun run(s);
  sqlite3_bind_int64(s, 1, player);
  sq::BindText(s, 2, name);
  Step(s, "cannot store a display name");
}

void SqliteBackendStorage::SetCountry(std::int64_t player, std::string_view countryCode) {
  sqlite3_stmt* s = Statement(kSetCountry);
  sq::StmtRun run(s);
  sqlite3_bind_int64(s, 1, player);
  sq::BindText(s, 2, countryCode);
  Step(s, "cannot store a location");
}

// Unlike the two setters above, it takes the public player id and reports whether such a player
// exists. SQLite counts a matched row as changed even if the address is the same as before.
bool SqliteBackendStorage::SetAvatarUrl(std::string_view playerId, std::string_view url) {
  sqlite3_stmt* s = Statement(kSetAvatar);
  sq::StmtRun run(s);
  sq::BindText(s, 1, playerId);
  sq::BindText(s, 2, url);
  Step(s, "cannot store an avatar address");
  return sqlite3_changes(db_.get()) > 0;
}

void SqliteBackendStorage::AddTicket(const TicketHash& hash, std::int64_t player, std::int64_t now) {
  sqlite3_stmt* s = Statement(kAddTicket);
  sq::StmtRun run(s);
  // SQLITE_STATIC lets SQLite use the caller's bytes without copying them. That holds because the
  // statement is stepped before this method returns, while `hash` is still alive.
  sqlite3_bind_blob(s, 1, hash.data(), static_cast<int>(hash.size()), SQLITE_STATIC);
  sqlite3_bind_int64(s, 2, player);
  sqlite3_bind_int64(s, 3, now);
  Step(s, "cannot store a session");
}

// Finds the player and the session's time with one join. An unknown ticket gives nullopt; an old
// one is still returned with its time, and the caller decides whether it counts.
std::optional<SessionRow> SqliteBackendStorage::SessionByTicket(const TicketHash& hash) {
  sqlite3_stmt* s = Statement(kSessionByTicket);
  sq::StmtRun run(s);
  sqlite3_bind_blob(s, 1, hash.data(), static_cast<int>(hash.size()), SQLITE_STATIC);
  const int rc = sqlite3_step(s);
  if (rc == SQLITE_ROW) return SessionRow{ReadPlayer(s), sqlite3_column_int64(s, 7)};
  if (rc != SQLITE_DONE) Fail("cannot find a session", rc);
  return std::nullopt;
}

// Deletes tickets strictly older than the limit: with createdBefore 100, one from 100 stays.
// Removing none is not an error.
void SqliteBackendStorage::RemoveTickets(std::int64_t player, std::int64_t createdBefore) {
  sqlite3_stmt* s = Statement(kRemoveTickets);
  sq::StmtRun run(s);
  sqlite3_bind_int64(s, 1, player);
  sqlite3_bind_int64(s, 2, createdBefore);
  Step(s, "cannot end sessions");
}

std::vector<UserDataRow> SqliteBackendStorage::UserData(std::int64_t player, bool publicOnly) {
  // Two statements that differ only in the filter on public rows and give the same columns in the
  // same order, so one loop reads both.
  sqlite3_stmt* s = Statement(publicOnly ? kPublicUserData : kUserData);
  sq::StmtRun run(s);
  sqlite3_bind_int64(s, 1, player);
  std::vector<UserDataRow> out;
  int rc = SQLITE_OK;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    out.push_back(
        {sq::ColumnText(s, 0), sq::ColumnText(s, 1), sqlite3_column_int(s, 2) != 0, sqlite3_column_int64(s, 3)});
  }
  // The loop ends on any result that is not a row. Without this check an error halfway would look
  // like a shorter but complete list.
  if (rc != SQLITE_DONE) Fail("cannot read user data", rc);
  return out;
}

// A second write of the same key replaces value, visibility and time. The data version is separate
// and moves only through NextDataVersion.
void SqliteBackendStorage::PutUserData(std::int64_t player, const UserDataRow& row) {
  sqlite3_stmt* s = Statement(kPutUserData);
  sq::StmtRun run(s);
  sqlite3_bind_int64(s, 1, player);
  sq::BindText(s, 2, row.key);
  sq::BindText(s, 3, row.value);
  sqlite3_bind_int(s, 4, row.isPublic ? 1 : 0);
  sqlite3_bind_int64(s, 5, row.updated);
  Step(s, "cannot store user data");
}

// Gives 0 for an unknown player, which is also what a player starts with.
std::int64_t SqliteBackendStorage::DataVersion(std::int64_t player) {
  sqlite3_stmt* s = Statement(kDataVersion);
  sq::StmtRun run(s);
  sqlite3_bind_int64(s, 1, player);
  const int rc = sqlite3_step(s);
  if (rc == SQLITE_ROW) return sqlite3_column_int64(s, 0);
  if (rc != SQLITE_DONE) Fail("cannot read a data version", rc);
  return 0;
}

// The transaction holds the file's write lock from its start, so no other writer comes between.
std::int64_t SqliteBackendStorage::NextDataVersion(std::int64_t player) {
  sqlite3_stmt* s = Statement(kNextDataVersion);
  sq::StmtRun run(s);
  sqlite3_bind_int64(s, 1, player);
  const int rc = sqlite3_step(s);
  if (rc == SQLITE_ROW) return sqlite3_column_int64(s, 0);
  if (rc != SQLITE_DONE) Fail("cannot count a data version", rc);
  // The update matched nothing. DataVersion may answer 0 here, but a version that was never stored
  // must not be handed out as new.
  throw StorageError(fmt::format("backend database {}: no player row {}", path_.string(), player));
}

// Returns the board from memory, reading all its scores from the file the first time. Later writes
// by another process would not be seen, which is why a server holds the file for itself. A name
// without scores gives an empty board, which is kept as well.
RankIndex& SqliteBackendStorage::Board(std::string_view name) {
  if (auto it = boards_.find(name); it != boards_.end()) return it->second;
  RankIndex board;
  sqlite3_stmt* s = Statement(kBoardScores);
  sq::StmtRun run(s);
  sq::BindText(s, 1, name);
  int rc = SQLITE_OK;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    // Set() also moves the board's next sequence number past the highest one stored, so scores set
    // after a restart still rank behind older ties.
    board.Set(sqlite3_column_int64(s, 0), {sqlite3_column_int64(s, 1), sqlite3_column_int64(s, 2)});
  }
  // Thrown before the board is put into boards_, so one that was only partly read is never kept.
  if (rc != SQLITE_DONE) Fail("cannot read a leaderboard", rc);
  // Noted so that a rollback can drop the board again.
  if (inTransaction_) loadedInThisTx_.emplace_back(name);
  return boards_.emplace(std::string(name), std::move(board)).first->second;
}

// Must run inside Transaction(), which alone carries pending_ over to the boards. Until the commit
// the board in memory keeps the old score, so a Position or Top in the same transaction does not
// show the new one yet.
void SqliteBackendStorage::SetStatistic(std::string_view name, std::int64_t player, std::int64_t value) {
  RankIndex& board = Board(name);
  const std::optional<RankIndex::Score> old = board.Find(player);
  if (old && old->value == value) return;  // a tie keeps the moment it was first reached
  // Takes the next number even if the transaction fails later. The gap does no harm, since only
  // the order of the numbers counts.
  const RankIndex::Score score{value, board.NextSeq()};
  sqlite3_stmt* s = Statement(kSetStatistic);
  sq::StmtRun run(s);
  sq::BindText(s, 1, name);
  sqlite3_bind_int64(s, 2, player);
  sqlite3_bind_int64(s, 3, value);
  sqlite3_bind_int64(s, 4, score.seq);
  Step(s, "cannot store a statistic");
  // Keeps a copy of the name, as the caller's view may be gone by the time of the commit.
  pending_.push_back({std::string(name), player, score});
}

// The order comes from memory and the players from the file, one lookup by primary key for each
// place. A page of 10 costs ten small reads wherever on the board it starts. Range() gives nothing
// for a negative start or a count of zero or less.
std::vector<ScoreRow> SqliteBackendStorage::Top(std::string_view name, int start, int count) {
  std::vector<ScoreRow> out;
  int position = start;
  for (const auto& [player, value] : Board(name).Range(start, count)) {
    sqlite3_stmt* s = Statement(kPlayerByRow);
    sq::StmtRun run(s);
    sqlite3_bind_int64(s, 1, player);
    std::optional<PlayerRow> row = OnePlayer(s, "cannot read a leaderboard player");
    // Scores refer to players by foreign key, so this means that the board and the file disagree.
    // It is reported rather than skipped, which would shift the places after it.
    if (!row) throw StorageError(fmt::format("backend database {}: a board names a missing player", path_.string()));
    out.push_back({position++, value, std::move(*row)});
  }
  return out;
}

// Zero-based, so the leader is at 0; nullopt for a player without a score on this board.
std::optional<int> SqliteBackendStorage::Position(std::string_view name, std::int64_t player) {
  return Board(name).Position(player);
}

int SqliteBackendStorage::BoardSize(std::string_view name) { return static_cast<int>(Board(name).size()); }

// Returns the new event's row number, which grows with time and gives PlayerEvents its order.
std::int64_t SqliteBackendStorage::AddPlayerEvent(std::int64_t player, const PlayerEventRow& event) {
  sqlite3_stmt* s = Statement(kAddEvent);
  sq::StmtRun run(s);
  sqlite3_bind_int64(s, 1, player);
  sq::BindText(s, 2, event.name);
  sq::BindText(s, 3, event.body);
  sqlite3_bind_int64(s, 4, event.created);
  Step(s, "cannot store a player event");
  return sqlite3_last_insert_rowid(db_.get());
}

// The statement takes the newest events first to apply the limit, then turns them round: of events
// 1 to 5, a limit of 2 gives 4 and 5 in that order.
std::vector<PlayerEventRow> SqliteBackendStorage::PlayerEvents(std::string_view playerId, int limit) {
  std::vector<PlayerEventRow> out;
  if (limit <= 0) return out;  // SQLite reads a negative limit as none
  sqlite3_stmt* s = Statement(kPlayerEvents);
  sq::StmtRun run(s);
  sq::BindText(s, 1, playerId);
  sqlite3_bind_int(s, 2, limit);
  int rc = SQLITE_OK;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    out.push_back({sqlite3_column_int64(s, 0), sq::ColumnText(s, 1), sq::ColumnText(s, 2), sqlite3_column_int64(s, 3)});
  }
  if (rc != SQLITE_DONE) Fail("cannot read player events", rc);
  return out;
}

// Deletes everything and inserts the new set, so a key not in `data` disappears. Call it inside
// Transaction(): on its own each statement would commit separately, and a failure halfway would
// leave a partial set.
void SqliteBackendStorage::ReplaceTitleData(const std::map<std::string, std::string>& data) {
  {
    sq::StmtRun run(Statement(kClearTitleData));
    Step(Statement(kClearTitleData), "cannot clear title data");
  }
  for (const auto& [key, value] : data) {
    sqlite3_stmt* s = Statement(kPutTitleData);
    sq::StmtRun run(s);
    sq::BindText(s, 1, key);
    sq::BindText(s, 2, value);
    Step(s, "cannot store title data");
  }
}

std::map<std::string, std::string> SqliteBackendStorage::TitleData() {
  sqlite3_stmt* s = Statement(kTitleData);
  sq::StmtRun run(s);
  std::map<std::string, std::string> out;
  int rc = SQLITE_OK;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) out.emplace(sq::ColumnText(s, 0), sq::ColumnText(s, 1));
  // Tells a complete read from one cut short by an error, which would otherwise pass for a smaller
  // set.
  if (rc != SQLITE_DONE) Fail("cannot read title data", rc);
  return out;
}

// The same full replacement for content addresses, with the same need for a surrounding
// transaction.
void SqliteBackendStorage::ReplaceContent(const std::map<std::string, std::string>& addresses) {
  {
    sq::StmtRun run(Statement(kClearContent));
    Step(Statement(kClearContent), "cannot clear content");
  }
  for (const auto& [key, address] : addresses) {
    sqlite3_stmt* s = Statement(kPutContent);
    sq::StmtRun run(s);
    sq::BindText(s, 1, key);
    sq::BindText(s, 2, address);
    Step(s, "cannot store content");
  }
}

// A key without an entry gives nullopt, while an SQLite error throws, so the caller can tell the
// two apart.
std::optional<std::string> SqliteBackendStorage::ContentAddress(std::string_view key) {
  sqlite3_stmt* s = Statement(kContent);
  sq::StmtRun run(s);
  sq::BindText(s, 1, key);
  const int rc = sqlite3_step(s);
  if (rc == SQLITE_ROW) return sq::ColumnText(s, 0);
  if (rc != SQLITE_DONE) Fail("cannot read content", rc);
  return std::nullopt;
}

}  // namespace services::backend
