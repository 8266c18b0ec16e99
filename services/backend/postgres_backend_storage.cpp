/*
 * Keeps the backend's players, sessions, user data, scores, events and settings in a shared
 * PostgreSQL database through named prepared statements. Transaction() owns the flow: it connects
 * if needed, opens a database transaction, publishes it through tx_ and runs the caller's work.
 * The storage methods reach the database through Tx(), so they work only during that callback.
 * Races with other servers are settled by row locks, by a fixed order of updates and by running
 * the work again. The library's database errors leave Transaction() as StorageError, with the
 * database named by its printable address.
 */
#include "services/backend/postgres_backend_storage.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

#include <fmt/format.h>
#include <pqxx/pqxx>

#include "services/backend/served_storage.h"

namespace services::backend {

namespace {

// The table that marks a database as ours and records the schema version it reached.
constexpr const char* kPostgresSchemaTable = "korvadine_backend_schema";
// Taken while the schema is checked and built, so servers starting together build it once.
constexpr std::int64_t kPostgresSchemaLock = 0x4B56424B;
// The number of times Transaction() may run the work in all, the first run included. A conflict on
// the eighth run goes to the caller.
constexpr int kPostgresAttempts = 8;

// Each step takes a database from the version of its index to the next one. Only ever append.
constexpr const char* kPostgresMigrations[] = {
    R"sql(
  CREATE TABLE players(
  row BIGSERIAL PRIMARY KEY, player_id TEXT NOT NULL UNIQUE, custom_id TEXT NOT NULL UNIQUE,
  display_name TEXT, country TEXT NOT NULL DEFAULT '', created BIGINT NOT NULL,
  avatar_url TEXT NOT NULL DEFAULT '', data_version BIGINT NOT NULL DEFAULT 0);
  CREATE TABLE tickets(
  hash BYTEA PRIMARY KEY, player BIGINT NOT NULL REFERENCES players(row), created BIGINT NOT NULL);
  CREATE INDEX tickets_by_player ON tickets(player, created);
  CREATE TABLE user_data(
  player BIGINT NOT NULL REFERENCES players(row), key TEXT NOT NULL, value TEXT NOT NULL,
  public BOOLEAN NOT NULL, updated BIGINT NOT NULL, PRIMARY KEY(player, key));
  CREATE TABLE statistics(
  name TEXT NOT NULL, player BIGINT NOT NULL REFERENCES players(row), value BIGINT NOT NULL,
  seq BIGINT NOT NULL, PRIMARY KEY(name, player));
  CREATE INDEX statistics_order ON statistics(name, value DESC, seq);
  CREATE SEQUENCE statistics_seq;
  CREATE TABLE board_values(
  name TEXT NOT NULL, value BIGINT NOT NULL, players BIGINT NOT NULL, PRIMARY KEY(name, value));
  CREATE TABLE player_events(
  row BIGSERIAL PRIMARY KEY, player BIGINT NOT NULL REFERENCES players(row), name TEXT NOT NULL,
  body TEXT NOT NULL, created BIGINT NOT NULL);
  CREATE INDEX player_events_by_player ON player_events(player, row);
  CREATE TABLE title_data(key TEXT PRIMARY KEY, value TEXT NOT NULL);
  CREATE TABLE content(key TEXT PRIMARY KEY, address TEXT NOT NULL);
)sql",
};
// The version a fully migrated database records. The list holds one step, so it is 1 now, and
// appending a step raises it by one without any other edit.
constexpr std::int64_t kPostgresSchemaVersion = static_cast<std::int64_t>(std::size(kPostgresMigrations));

// ReadPostgresPlayer reads these seven columns by position, so a change of order or number here
// must be made there too. The statements that add a column of their own count on it as well: after
// the seven, the ticket's time is column 7. Each statement using the macro must name the players
// table p.
#define KORVADINE_PLAYER_COLUMNS "p.row, p.player_id, p.custom_id, p.display_name, p.country, p.created, p.avatar_url"
// name, statement
constexpr std::pair<const char*, const char*> kStatements[] = {
    {"player_by_custom_id", "SELECT " KORVADINE_PLAYER_COLUMNS " FROM players p WHERE p.custom_id = $1"},
    {"player_by_id", "SELECT " KORVADINE_PLAYER_COLUMNS " FROM players p WHERE p.player_id = $1"},
    {"insert_player", "INSERT INTO players(player_id, custom_id, created) VALUES($1, $2, $3) RETURNING row"},
    {"set_name", "UPDATE players SET display_name = $2 WHERE row = $1"},
    {"set_country", "UPDATE players SET country = $2 WHERE row = $1"},
    {"set_avatar", "UPDATE players SET avatar_url = $2 WHERE player_id = $1"},
    {"add_ticket", "INSERT INTO tickets(hash, player, created) VALUES(decode($1, 'hex'), $2, $3)"},
    {"session_by_ticket",
     "SELECT " KORVADINE_PLAYER_COLUMNS
     ", t.created FROM tickets t JOIN players p ON p.row = t.player WHERE t.hash = decode($1, 'hex')"},
    {"remove_tickets", "DELETE FROM tickets WHERE player = $1 AND created < $2"},
    {"user_data",
     "SELECT key, value, public, updated FROM user_data WHERE player = $1 AND (public OR NOT $2) ORDER BY key"},
    {"put_user_data",
     "INSERT INTO user_data(player, key, value, public, updated) VALUES($1, $2, $3, $4, $5) "
     "ON CONFLICT(player, key) DO UPDATE SET value = excluded.value, public = excluded.public, updated = "
     "excluded.updated"},
    {"data_version", "SELECT data_version FROM players WHERE row = $1"},
    // The row lock it takes holds off another server's update of the same player until commit.
    {"next_data_version", "UPDATE players SET data_version = data_version + 1 WHERE row = $1 RETURNING data_version"},
    {"insert_statistic",
     "INSERT INTO statistics(name, player, value, seq) VALUES($1, $2, $3, nextval('statistics_seq')) "
     "ON CONFLICT(name, player) DO NOTHING RETURNING value"},
    {"lock_statistic", "SELECT value FROM statistics WHERE name = $1 AND player = $2 FOR UPDATE"},
    {"update_statistic",
     "UPDATE statistics SET value = $3, seq = nextval('statistics_seq') WHERE name = $1 AND player = $2"},
    {"count_value",
     "INSERT INTO board_values(name, value, players) VALUES($1, $2, $3) "
     "ON CONFLICT(name, value) DO UPDATE SET players = board_values.players + excluded.players"},
    // One statement each, so each answer comes from one snapshot even while other servers write.
    {"position",
     "WITH own AS (SELECT value, seq FROM statistics WHERE name = $1 AND player = $2) "
     "SELECT (SELECT COALESCE(SUM(b.players), 0) FROM board_values b WHERE b.name = $1 AND b.value > own.value) + "
     "(SELECT count(*) FROM statistics s WHERE s.name = $1 AND s.value = own.value AND s.seq < own.seq) FROM own"},
    {"board_size", "SELECT COALESCE(SUM(players), 0) FROM board_values WHERE name = $1"},
    {"top", "SELECT s.value, " KORVADINE_PLAYER_COLUMNS " FROM statistics s JOIN players p ON p.row = s.player "
            "WHERE s.name = $1 ORDER BY s.value DESC, s.seq LIMIT $2"},
    // From position $2 on: the values wholly above it are skipped by their counts (the highest
    // value whose players reach past $2, and how many players are above that value), so a deep
    // page reads no more scores than the players tied at its first value.
    {"page",
     "WITH at AS (SELECT value, above FROM (SELECT value, players, "
     "SUM(players) OVER (ORDER BY value DESC) - players AS above FROM board_values WHERE name = $1 AND players > 0) b "
     "WHERE above + players > $2 ORDER BY value DESC LIMIT 1) "
     "SELECT s.value, " KORVADINE_PLAYER_COLUMNS " FROM statistics s JOIN players p ON p.row = s.player "
     "WHERE s.name = $1 AND s.value <= (SELECT value FROM at) ORDER BY s.value DESC, s.seq "
     "OFFSET (SELECT $2 - above FROM at) LIMIT $3"},
    {"add_event", "INSERT INTO player_events(player, name, body, created) VALUES($1, $2, $3, $4) RETURNING row"},
    {"player_events",
     "SELECT row, name, body, created FROM (SELECT e.row, e.name, e.body, e.created FROM player_events e "
     "JOIN players p ON p.row = e.player WHERE p.player_id = $1 ORDER BY e.row DESC LIMIT $2) newest ORDER BY row"},
    {"clear_title_data", "DELETE FROM title_data"},
    {"put_title_data", "INSERT INTO title_data(key, value) VALUES($1, $2)"},
    {"title_data", "SELECT key, value FROM title_data ORDER BY key"},
    {"clear_content", "DELETE FROM content"},
    {"put_content", "INSERT INTO content(key, address) VALUES($1, $2)"},
    {"content", "SELECT address FROM content WHERE key = $1"},
};
#undef KORVADINE_PLAYER_COLUMNS

// Makes an owned string of a view, the form in which the methods below hand text to a statement.
std::string S(std::string_view text) { return std::string(text); }

// Writes the hash as lowercase hex, which the ticket statements turn back into bytes with
// decode(). Each byte must give exactly two digits: 0x0A becomes "0a", while a bare "a" would
// shift the digits after it and could leave an odd number of them.
std::string HexOf(const TicketHash& hash) {
  std::string out;
  out.reserve(hash.size() * 2);
  for (std::uint8_t b : hash) out += fmt::format("{:02x}", b);
  return out;
}

// Columns from `first` on, in the order of KORVADINE_PLAYER_COLUMNS.
PlayerRow ReadPostgresPlayer(const pqxx::row& r, pqxx::row::size_type first = 0) {
  // Reads by offset from `first`, so a statement may put its own columns in front: the board
  // statements select the score as column 0 and pass 1.
  PlayerRow p;
  p.row = r[first].as<std::int64_t>();
  p.playerId = r[first + 1].as<std::string>();
  p.customId = r[first + 2].as<std::string>();
  // The one column of the seven that may be null: a player has no display name until one is set.
  // Converting a null to a string would throw, so the field is then left as it was constructed.
  if (!r[first + 3].is_null()) p.displayName = r[first + 3].as<std::string>();
  p.countryCode = r[first + 4].as<std::string>();
  p.created = r[first + 5].as<std::int64_t>();
  p.avatarUrl = r[first + 6].as<std::string>();
  return p;
}

// Tells the errors that another run can cure. A rollback forced by the server (deadlock,
// serialisation failure) may not happen again, and after a unique violation the next run can see
// the row the other server committed.
bool Retryable(const std::exception& e) {
  return dynamic_cast<const pqxx::transaction_rollback*>(&e) != nullptr ||
         dynamic_cast<const pqxx::unique_violation*>(&e) != nullptr;
}

}  // namespace

// Wraps the library's connection so that the header can hold a pointer to it without including
// pqxx.
struct PostgresBackendStorage::Connection {
  explicit Connection(const std::string& url) : c(url) {}
  pqxx::connection c;
};

// Keeps two forms of the address: url_ is what connects, again after a loss, and where_ is what
// error messages show. A failure in either step leaves the constructor as a StorageError, so no
// half-built storage exists.
PostgresBackendStorage::PostgresBackendStorage(const std::string& url) : where_(PrintableAddress(url)), url_(url) {
  Connect();
  SetUp();
}

// Defined here because destroying the unique_ptr needs the complete Connection type, which the
// header only declares.
PostgresBackendStorage::~PostgresBackendStorage() = default;

// Makes a new connection and gives it its session setting and statements. Both belong to one
// database session, so they are repeated whenever Transaction() has to replace a connection.
void PostgresBackendStorage::Connect() {
  try {
    connection_ = std::make_unique<Connection>(url_);
    // Requests are small: starting parallel workers costs more than any of them, and a prepared
    // page's plan cannot see how few rows its limit keeps.
    connection_->c.set_variable("max_parallel_workers_per_gather", "0");
    // The names are the ones the methods pass to exec_prepared, so a renamed entry must be renamed
    // at its call as well.
    for (const auto& [name, sql] : kStatements) connection_->c.prepare(name, sql);
  } catch (const std::exception& e) {
    // Drops a connection that opened but was not fully prepared. Otherwise Transaction() would
    // find it open and use it with statements missing.
    connection_.reset();
    throw StorageError(fmt::format("backend database {}: cannot connect: {}", where_, e.what()));
  }
}

// Checks and builds the schema in one transaction. PostgreSQL rolls back table creation like any
// other change, so a failure at any step leaves the database as it was found.
void PostgresBackendStorage::SetUp() {
  try {
    pqxx::work tx(connection_->c);
    // The lock lasts until this transaction ends. A second server starting meanwhile waits here,
    // and then finds the marker table and the final version instead of creating the tables again.
    tx.exec_params("SELECT pg_advisory_xact_lock($1)", kPostgresSchemaLock);
    const pqxx::result ours =
        tx.exec_params("SELECT count(*) FROM pg_tables WHERE schemaname = current_schema() AND tablename = $1",
                       std::string(kPostgresSchemaTable));
    std::int64_t version = 0;
    // Without the marker table the schema must be empty to be taken over; with it, the recorded
    // version decides what is still to be done.
    if (ours[0][0].as<std::int64_t>() == 0) {
      // Counts tables, views, materialised views, partitioned and foreign tables and sequences in
      // the current schema. One of any kind is enough to refuse the database.
      const pqxx::result others = tx.exec(
          "SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
          "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'v', 'm', 'p', 'f', 'S')");
      if (others[0][0].as<std::int64_t>() != 0) {
        throw StorageError(
            fmt::format("backend database {}: holds tables that are not a backend's (no {} table); left as it is",
                        where_, kPostgresSchemaTable));
      }
      // Starts the record at version 0, matching `version` above, so that the loop below runs from
      // the first step.
      tx.exec(fmt::format("CREATE TABLE {}(version BIGINT NOT NULL); INSERT INTO {} VALUES(0)", kPostgresSchemaTable,
                          kPostgresSchemaTable));
    } else {
      const pqxx::result row = tx.exec(fmt::format("SELECT version FROM {}", kPostgresSchemaTable));
      // An empty table would give no version to go on from, and several rows would leave it open
      // which one counts.
      if (row.size() != 1) {
        throw StorageError(fmt::format("backend database {}: its {} table does not hold one version; left as it is",
                                       where_, kPostgresSchemaTable));
      }
      version = row[0][0].as<std::int64_t>();
    }
    // A version above the known range was written by a newer backend, whose tables these
    // statements may not fit. The check also keeps the index of the loop below in range.
    if (version < 0 || version > kPostgresSchemaVersion) {
      throw StorageError(
          fmt::format("backend database {}: schema version {} (this backend knows 0 to {}); left as it is", where_,
                      version, kPostgresSchemaVersion));
    }
    // Runs just the steps not yet taken: with one step in the list, version 0 runs step 0 and
    // version 1 runs nothing.
    for (auto v = static_cast<std::size_t>(version); v < std::size(kPostgresMigrations); ++v)
      tx.exec(kPostgresMigrations[v]);
    // Recorded in the same transaction as the steps, so the version can never say more or less
    // than what the tables have been through.
    tx.exec_params(fmt::format("UPDATE {} SET version = $1", kPostgresSchemaTable), kPostgresSchemaVersion);
    tx.commit();
  } catch (const StorageError&) {
    // Passes the refusals above on in their own words, without the "cannot be set up" wording of
    // the next handler.
    throw;
  } catch (const std::exception& e) {
    throw StorageError(fmt::format("backend database {} cannot be set up: {}", where_, e.what()));
  }
}

// Gives the storage methods the open transaction. A call outside Transaction() is a programming
// error, hence a logic_error and not a StorageError. The reference must not be kept after the work
// returns, since the transaction lives on Transaction()'s stack.
pqxx::dbtransaction& PostgresBackendStorage::Tx() {
  if (!tx_) throw std::logic_error("the PostgreSQL backend storage is used only inside Transaction()");
  return *tx_;
}

// Runs `work` and commits it. After a conflict the work is called again from its beginning, so it
// must reset any results it gathers outside the database and do nothing there that may not happen
// twice. An exception thrown by the work itself rolls back and goes on to the caller.
void PostgresBackendStorage::Transaction(const std::function<void()>& work) {
  if (tx_) throw std::logic_error("backend storage transactions do not nest");
  for (int attempt = 1;; ++attempt) {
    try {
      // Connects when an earlier request lost the connection. The schema is not checked again
      // here; that happens once, in the constructor.
      if (!connection_ || !connection_->c.is_open()) Connect();
      pqxx::work tx(connection_->c);
      tx_ = &tx;
      try {
        work();
      } catch (...) {
        // Cleared before `tx` is destroyed, so that tx_ never points to a dead transaction and the
        // next call is not taken for a nested one.
        tx_ = nullptr;
        throw;  // the transaction's destructor rolls it back
      }
      // Cleared before the commit because the commit can throw too, and the next round or the next
      // call must find tx_ null.
      tx_ = nullptr;
      tx.commit();
      return;
    } catch (const pqxx::in_doubt_error& e) {
      // The connection failed during the commit, so the work may already be stored. Running it
      // again could apply it twice, so the caller is told instead. This handler and the next must
      // stand before the one for pqxx::failure, their base class.
      throw StorageError(fmt::format("backend database {}: a commit whose outcome is unknown: {}", where_, e.what()));
    } catch (const pqxx::broken_connection& e) {
      // Not run again in this call, even though a new connection might succeed.
      connection_.reset();  // the next request connects again
      throw StorageError(fmt::format("backend database {}: the connection was lost: {}", where_, e.what()));
    } catch (const pqxx::failure& e) {
      // Goes round at once with a new transaction, for attempts 1 to 7 only. Other database
      // errors, such as a broken foreign key, would come back on each run and are reported
      // straight away.
      if (attempt < kPostgresAttempts && Retryable(e)) continue;
      throw StorageError(fmt::format("backend database {}: {}", where_, e.what()));
    } catch (const pqxx::usage_error& e) {
      // In libpqxx this error and the conversion error below are not kinds of failure, so they
      // need handlers of their own to reach the caller as StorageError.
      throw StorageError(fmt::format("backend database {}: {}", where_, e.what()));
    } catch (const pqxx::conversion_error& e) {
      throw StorageError(fmt::format("backend database {}: a field of an unexpected form: {}", where_, e.what()));
    }
  }
}

// The column is unique, so there is at most one row; no row means that nobody has this custom id
// yet.
std::optional<PlayerRow> PostgresBackendStorage::PlayerByCustomId(std::string_view customId) {
  const pqxx::result r = Tx().exec_prepared("player_by_custom_id", S(customId));
  if (r.empty()) return std::nullopt;
  return ReadPostgresPlayer(r[0]);
}

std::optional<PlayerRow> PostgresBackendStorage::PlayerById(std::string_view playerId) {
  const pqxx::result r = Tx().exec_prepared("player_by_id", S(playerId));
  if (r.empty()) return std::nullopt;
  return ReadPostgresPlayer(r[0]);
}

// Builds the answer from the arguments and the key the insert returns, without reading the row
// back. If either id is taken, the unique violation makes Transaction() run the whole work again,
// and a lookup made earlier in that work can then find the existing player.
PlayerRow PostgresBackendStorage::CreatePlayer(std::string_view playerId, std::string_view customId, std::int64_t now) {
  const pqxx::result r = Tx().exec_prepared("insert_player", S(playerId), S(customId), now);
  PlayerRow p;
  p.row = r[0][0].as<std::int64_t>();
  p.playerId = S(playerId);
  p.customId = S(customId);
  p.created = now;
  return p;
}

// `player` is the internal row number, not the public player id. A number that matches no row
// changes nothing and raises no error; SetCountry behaves the same.
void PostgresBackendStorage::SetDisplayName(std::int64_t player, std::string_view name) {
  Tx().exec_prepared("set_name", player, S(name));
}

void PostgresBackendStorage::SetCountry(std::int64_t player, std::string_view countryCode) {
  Tx().exec_prepared("set_country", player, S(countryCode));
}

// True means that the player exists: PostgreSQL counts the rows an update matched, even if the
// address stays the same.
bool PostgresBackendStorage::SetAvatarUrl(std::string_view playerId, std::string_view url) {
  return Tx().exec_prepared("set_avatar", S(playerId), S(url)).affected_rows() > 0;
}

// The player's row must exist, as the ticket refers to it by foreign key.
void PostgresBackendStorage::AddTicket(const TicketHash& hash, std::int64_t player, std::int64_t now) {
  Tx().exec_prepared("add_ticket", HexOf(hash), player, now);
}

// One join gives the player and the session together. Column 7, right after the seven player
// columns, is the time the ticket was created, and judging its age is left to the caller.
std::optional<SessionRow> PostgresBackendStorage::SessionByTicket(const TicketHash& hash) {
  const pqxx::result r = Tx().exec_prepared("session_by_ticket", HexOf(hash));
  if (r.empty()) return std::nullopt;
  return SessionRow{ReadPostgresPlayer(r[0]), r[0][7].as<std::int64_t>()};
}

// The limit itself is kept: with createdBefore 100, a ticket from 99 goes and one from 100 stays.
void PostgresBackendStorage::RemoveTickets(std::int64_t player, std::int64_t createdBefore) {
  Tx().exec_prepared("remove_tickets", player, createdBefore);
}

// One statement serves both cases through "public OR NOT $2": when publicOnly is false the second
// half is true for each row, and when it is true only public rows pass. The rows come in key
// order.
std::vector<UserDataRow> PostgresBackendStorage::UserData(std::int64_t player, bool publicOnly) {
  std::vector<UserDataRow> out;
  for (const pqxx::row& r : Tx().exec_prepared("user_data", player, publicOnly)) {
    out.push_back({r[0].as<std::string>(), r[1].as<std::string>(), r[2].as<bool>(), r[3].as<std::int64_t>()});
  }
  return out;
}

// Inserts the key or overwrites its value, visibility and time together. It does not touch the
// player's data version, which NextDataVersion raises.
void PostgresBackendStorage::PutUserData(std::int64_t player, const UserDataRow& row) {
  Tx().exec_prepared("put_user_data", player, row.key, row.value, row.isPublic, row.updated);
}

// An unknown player reads as 0, the same as a player whose data was never versioned.
std::int64_t PostgresBackendStorage::DataVersion(std::int64_t player) {
  const pqxx::result r = Tx().exec_prepared("data_version", player);
  return r.empty() ? 0 : r[0][0].as<std::int64_t>();
}

// Raises the version by one and returns the new one, so a new player's first call gives 1. Here an
// unknown player is an error, because there is no row to count on.
std::int64_t PostgresBackendStorage::NextDataVersion(std::int64_t player) {
  const pqxx::result r = Tx().exec_prepared("next_data_version", player);
  if (r.empty()) throw StorageError(fmt::format("backend database {}: no player row {}", where_, player));
  return r[0][0].as<std::int64_t>();
}

// Stores a score and keeps board_values, the number of players at each value, in step with it.
// Position, BoardSize and deep pages are computed from those counts, so both tables must change in
// the same transaction.
void PostgresBackendStorage::SetStatistic(std::string_view name, std::int64_t player, std::int64_t value) {
  pqxx::dbtransaction& tx = Tx();
  const std::string board = S(name);
  // The insert returns a row only if the player had no score on this board. On a conflict it
  // returns nothing and leaves the old score for the update below.
  if (!tx.exec_prepared("insert_statistic", board, player, value).empty()) {
    tx.exec_prepared("count_value", board, value, 1);
    return;
  }
  // Locked, so another server's update of this player waits and then sees this one.
  const std::int64_t old = tx.exec_prepared("lock_statistic", board, player)[0][0].as<std::int64_t>();
  if (old == value) return;  // a tie keeps the moment it was first reached
  // Takes a new sequence number, which puts the player behind those who reached the same value
  // earlier.
  tx.exec_prepared("update_statistic", board, player, value);
  // The two counts in the order of their values, so two updates crossing each other take the
  // rows in the same order and never wait on each other in a circle.
  const std::pair<std::int64_t, int> moves[] = {{std::min(old, value), old < value ? -1 : 1},
                                                {std::max(old, value), old < value ? 1 : -1}};
  // Going from 50 to 80 does 50: -1, then 80: +1; going from 80 to 50 does 50: +1, then 80: -1.
  // The lower value comes first both times. A count that falls to 0 keeps its row, which is why
  // the page statement asks for players > 0.
  for (const auto& [v, delta] : moves) tx.exec_prepared("count_value", board, v, delta);
}

// Returns up to `count` scores from zero-based position `start`, highest first and the earlier one
// first on a tie. A start past the end gives an empty list.
std::vector<ScoreRow> PostgresBackendStorage::Top(std::string_view name, int start, int count) {
  std::vector<ScoreRow> out;
  if (start < 0 || count <= 0) return out;
  pqxx::dbtransaction& tx = Tx();
  // The first page needs no counts. For a deeper one, take 2 players at 100, 3 at 90 and 5 at 80,
  // with start 3: 90 is the highest value reaching past 3 (2 above + 3 players = 5), so the read
  // begins at the 90s and skips 3 - 2 = 1 of them.
  const pqxx::result rows =
      start == 0 ? tx.exec_prepared("top", S(name), count) : tx.exec_prepared("page", S(name), start, count);
  int position = start;
  for (const pqxx::row& r : rows) out.push_back({position++, r[0].as<std::int64_t>(), ReadPostgresPlayer(r, 1)});
  return out;
}

// Zero-based: the players at higher values, plus those who reached the same value earlier. With 2
// players at 100, the second to reach 90 is at 2 + 1 = 3. A player without a score on the board
// gives no row, hence nullopt.
std::optional<int> PostgresBackendStorage::Position(std::string_view name, std::int64_t player) {
  const pqxx::result r = Tx().exec_prepared("position", S(name), player);
  if (r.empty()) return std::nullopt;
  return static_cast<int>(r[0][0].as<std::int64_t>());
}

// Sums the counts per value instead of counting the scores. The statement turns the missing sum of
// an unknown board into 0.
int PostgresBackendStorage::BoardSize(std::string_view name) {
  return static_cast<int>(Tx().exec_prepared("board_size", S(name))[0][0].as<std::int64_t>());
}

// Returns the event's row number, the key by which PlayerEvents orders.
std::int64_t PostgresBackendStorage::AddPlayerEvent(std::int64_t player, const PlayerEventRow& event) {
  return Tx().exec_prepared("add_event", player, event.name, event.body, event.created)[0][0].as<std::int64_t>();
}

// Picks the newest `limit` events but returns them oldest first: of events 1 to 5, a limit of 2
// gives 4, then 5.
std::vector<PlayerEventRow> PostgresBackendStorage::PlayerEvents(std::string_view playerId, int limit) {
  std::vector<PlayerEventRow> out;
  // PostgreSQL refuses a negative LIMIT with an error, which would abort the whole transaction.
  if (limit <= 0) return out;
  for (const pqxx::row& r : Tx().exec_prepared("player_events", S(playerId), limit)) {
    out.push_back({r[0].as<std::int64_t>(), r[1].as<std::string>(), r[2].as<std::string>(), r[3].as<std::int64_t>()});
  }
  return out;
}

// Replaces the whole set: keys missing from `data` are gone afterwards, and an empty map clears
// the table. Other servers go on reading the old set until the commit.
void PostgresBackendStorage::ReplaceTitleData(const std::map<std::string, std::string>& data) {
  pqxx::dbtransaction& tx = Tx();
  tx.exec_prepared("clear_title_data");
  for (const auto& [key, value] : data) tx.exec_prepared("put_title_data", key, value);
}

std::map<std::string, std::string> PostgresBackendStorage::TitleData() {
  std::map<std::string, std::string> out;
  for (const pqxx::row& r : Tx().exec_prepared("title_data"))
    out.emplace(r[0].as<std::string>(), r[1].as<std::string>());
  return out;
}

// Like ReplaceTitleData, a full replacement and not a merge.
void PostgresBackendStorage::ReplaceContent(const std::map<std::string, std::string>& addresses) {
  pqxx::dbtransaction& tx = Tx();
  tx.exec_prepared("clear_content");
  for (const auto& [key, address] : addresses) tx.exec_prepared("put_content", key, address);
}

// nullopt means that the key has no entry, not that reading failed; failures throw.
std::optional<std::string> PostgresBackendStorage::ContentAddress(std::string_view key) {
  const pqxx::result r = Tx().exec_prepared("content", S(key));
  if (r.empty()) return std::nullopt;
  return r[0][0].as<std::string>();
}

}  // namespace services::backend
