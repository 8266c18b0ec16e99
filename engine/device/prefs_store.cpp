#include "engine/device/prefs_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <system_error>

#include "engine/device/data_folder_lock.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// No declared type on `value`: any affinity would let SQLite convert what it is given (e.g. turn
// an integral REAL into an INTEGER), and the kind column already says how to read it back.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL,"
    " value NOT NULL"
    ") WITHOUT ROWID";

// SQLite binds NaN as NULL, so NaN is kept as this text instead.
constexpr std::string_view kNanText = "nan";

constexpr const char* kWalSuffixes[] = {"-wal", "-shm", "-journal"};

std::string PrintFloat(float f) {
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, f);
  return std::string(buf, res.ptr);
}

fs::path WithSuffix(const fs::path& p, const char* suffix) { return fs::path(p.string() + suffix); }

// A file: URI for the path, escaping what SQLite would read as URI syntax.
std::string FileUri(const fs::path& p, const char* query) {
  std::string out = "file:";
  for (const char ch : fs::absolute(p).string()) {
    const auto c = static_cast<unsigned char>(ch);
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      constexpr char kHex[] = "0123456789ABCDEF";
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out + "?" + query;
}

// The application id of a file whose SQLite header puts it in WAL mode (read and write versions
// 2 at offsets 18 and 19; the id is the big-endian word at 68); none for any other file.
std::optional<std::uint32_t> WalModeApplicationId(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char header[72] = {};
  if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return std::nullopt;
  if (std::memcmp(header, "SQLite format 3", 16) != 0 || header[18] != 2 || header[19] != 2) return std::nullopt;
  return (std::uint32_t{header[68]} << 24) | (std::uint32_t{header[69]} << 16) | (std::uint32_t{header[70]} << 8) |
         header[71];
}

}  // namespace

// The kind column stores the cache variant's index.
static_assert(static_cast<int>(PrefKind::Int) == 0 && static_cast<int>(PrefKind::Float) == 1 &&
              static_cast<int>(PrefKind::String) == 2);

PrefsStore::PrefsStore(const fs::path& dataFolder, int busyTimeoutMs)
    : PrefsStore(dataFolder, PrefsAccess::ReadWrite, busyTimeoutMs) {}

PrefsStore::PrefsStore(const fs::path& dataFolder, PrefsAccess access, int busyTimeoutMs, Durability durability)
    : path_(dataFolder / kFileName), durability_(durability) {
  if (access == PrefsAccess::ReadOnly) {
    Inspect(busyTimeoutMs);
    return;
  }
  std::error_code ec;
  fs::create_directories(dataFolder, ec);
  if (ec) ThrowOpenError("could not create the data folder: " + ec.message(), PrefsOpenProblem::Unreadable);
  lock_ = std::make_unique<DataFolderLock>(dataFolder);

  FileState state;
  try {
    state = Inspect(busyTimeoutMs);
  } catch (const PrefsOpenError& e) {
    if (access != PrefsAccess::ReadWriteReplacingDamaged || e.problem() == PrefsOpenProblem::Unreadable) throw;
    setAside_ = SetAsideDamaged();
    cache_.clear();
    state = FileState::New;
  }
  try {
    OpenWritable(state, busyTimeoutMs);
  } catch (const PrefsOpenError& e) {
    // Some damage shows only to a writer (a page the read-only checks never reached).
    if (access != PrefsAccess::ReadWriteReplacingDamaged || setAside_ || e.problem() != PrefsOpenProblem::Damaged) {
      throw;
    }
    upsert_.reset();
    delete_.reset();
    deleteAll_.reset();
    begin_.reset();
    commit_.reset();
    db_.reset();
    setAside_ = SetAsideDamaged();
    cache_.clear();
    OpenWritable(FileState::New, busyTimeoutMs);
  }
}

PrefsStore::~PrefsStore() { Commit(); }

void PrefsStore::ThrowOpenError(std::string_view what, PrefsOpenProblem problem) const {
  throw PrefsOpenError("Could not open preferences file '" + path_.string() + "': " + std::string(what), problem);
}

// Everything here only reads, over a read-only connection that never checkpoints, so a file
// that turns out not to be ours (or damaged) is left exactly as it was.
PrefsStore::FileState PrefsStore::Inspect(int busyTimeoutMs) {
  std::error_code ec;
  const fs::file_status status = fs::status(path_, ec);
  if (status.type() == fs::file_type::not_found) return FileState::New;
  if (ec) ThrowOpenError(ec.message(), PrefsOpenProblem::Unreadable);
  if (status.type() != fs::file_type::regular) ThrowOpenError("not a file", PrefsOpenProblem::Foreign);
  const auto size = fs::file_size(path_, ec);
  if (ec) ThrowOpenError(ec.message(), PrefsOpenProblem::Unreadable);
  if (size == 0) return FileState::New;

  auto open = [&](const std::string& target, int flags) {
    sqlite::Opened opened = sqlite::Open(target, flags);
    if (!opened.db) ThrowOpenError(opened.error, PrefsOpenProblem::Unreadable);
    sqlite3_db_config(opened.db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(opened.db.get(), busyTimeoutMs);
    return std::move(opened.db);
  };
  // Whether the file is ours, by its mark or (stores written before the mark) by holding our
  // one table and nothing else; refused as another program's otherwise. `tables` is how many
  // preference tables it holds, `objects` how many schema rows.
  std::int64_t objects = 0;
  std::int64_t tables = 0;
  auto classify = [&](sqlite3* db) {
    int rc = SQLITE_OK;
    auto fail = [&](int code) {
      ThrowOpenError(sqlite::ErrorText(db, code),
                     sqlite::IsDamage(code) ? PrefsOpenProblem::Damaged : PrefsOpenProblem::Unreadable);
    };
    const std::optional<std::int64_t> appId = sqlite::QueryInt(db, "PRAGMA application_id", &rc);
    if (rc != SQLITE_OK || !appId) fail(rc);
    const auto count = [&](const char* sql) {
      const std::optional<std::int64_t> n = sqlite::QueryInt(db, sql, &rc);
      if (rc != SQLITE_OK || !n) fail(rc);
      return *n;
    };
    objects = count("SELECT count(*) FROM sqlite_master");
    tables = count("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'prefs'");
    if (*appId == kApplicationId) return FileState::Ours;
    const bool unmarkedStore =
        *appId == 0 && objects == 1 && tables == 1 &&
        count("SELECT count(*) FROM pragma_table_info('prefs') WHERE name IN ('key', 'kind', 'value')") == 3 &&
        count("SELECT count(*) FROM pragma_table_info('prefs')") == 3;
    if (!unmarkedStore) {
      char id[16];
      std::snprintf(id, sizeof id, "0x%08llX", static_cast<unsigned long long>(*appId & 0xFFFFFFFF));
      ThrowOpenError(std::string("another program's database, not a preference store (application id ") + id + ")",
                     PrefsOpenProblem::Foreign);
    }
    return FileState::Unmarked;
  };

  std::error_code walEc;
  const bool hasWal = fs::exists(WithSuffix(path_, "-wal"), walEc);
  const bool hasShm = fs::exists(WithSuffix(path_, "-shm"), walEc);
  const std::optional<std::uint32_t> walMark = hasWal && hasShm ? std::nullopt : WalModeApplicationId(path_);
  if (walMark && *walMark != static_cast<std::uint32_t>(kApplicationId)) {
    // Any reader of a WAL-mode file, a read-only one too, makes the log and the shared index
    // beside it. Whose file it is is asked first over a connection that makes nothing, so a
    // file that is not ours is refused with nothing left beside it. The mark and the schema
    // a store is known by are written to the main file before it ever takes a log; with our
    // mark in the header there is nothing to ask.
    sqlite::DbPtr peek = open(FileUri(path_, "immutable=1"), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
    classify(peek.get());
  }

  sqlite::DbPtr db = open(path_.string(), SQLITE_OPEN_READONLY);
  int rc = SQLITE_OK;
  (void)sqlite::QueryInt(db.get(), "PRAGMA application_id", &rc);
  const int primary = rc & 0xFF;
  if ((primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN) && !hasWal) {
    // A WAL file in a folder we cannot write, closed cleanly: SQLite cannot set up its shared
    // index, but with no log beside it the main file is all there is.
    db = open(FileUri(path_, "immutable=1"), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
  }
  const FileState state = classify(db.get());
  auto fail = [&](int code) {
    ThrowOpenError(sqlite::ErrorText(db.get(), code),
                   sqlite::IsDamage(code) ? PrefsOpenProblem::Damaged : PrefsOpenProblem::Unreadable);
  };
  const auto count = [&](const char* sql) {
    const std::optional<std::int64_t> n = sqlite::QueryInt(db.get(), sql, &rc);
    if (rc != SQLITE_OK || !n) fail(rc);
    return *n;
  };
  // A damaged file may still answer the queries above, and then take writes it loses on the
  // next open (a broken free list hands out pages nothing links to; rows out of key order hide
  // the rows written among them). The full check, as the quick one skips key order; a store is
  // small enough for it.
  if (count("SELECT count(*) FROM pragma_integrity_check WHERE integrity_check <> 'ok'") != 0) {
    ThrowOpenError("the database is damaged (integrity_check found problems)", PrefsOpenProblem::Damaged);
  }
  // Our mark with no table yet: the process died between marking and creating it. Anything else
  // in a file without our table (a schema row whose type is not 'table') would be written to and
  // never read back.
  if (tables == 0 && objects != 0) ThrowOpenError("no preference table among its objects", PrefsOpenProblem::Damaged);
  if (tables == 1) LoadAll(db.get());
  return state;
}

void PrefsStore::OpenWritable(FileState state, int busyTimeoutMs) {
  sqlite::Opened opened = sqlite::Open(path_.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  if (!opened.db) ThrowOpenError(opened.error, PrefsOpenProblem::Unreadable);
  db_ = std::move(opened.db);
  sqlite3_busy_timeout(db_.get(), busyTimeoutMs);

  // A scratch store syncs none of its writes, the first one included.
  std::vector<std::string> steps{durability_ == Durability::Synced ? "PRAGMA synchronous=FULL"
                                                                   : "PRAGMA synchronous=OFF"};
  // A new file is marked first, in its own durable write, so whatever happens next it is ours.
  if (state != FileState::Ours) steps.push_back("PRAGMA application_id = " + std::to_string(kApplicationId));
  steps.insert(steps.end(), {"PRAGMA journal_mode=WAL", kSchema});
  for (const std::string& sql : steps) {
    const int rc = sqlite::Exec(db_.get(), sql.c_str());
    if (rc != SQLITE_OK) {
      ThrowOpenError(sqlite::ErrorText(db_.get(), rc),
                     sqlite::IsDamage(rc) ? PrefsOpenProblem::Damaged : PrefsOpenProblem::Unreadable);
    }
  }

  auto prepare = [&](const char* sql) {
    int rc = SQLITE_OK;
    sqlite::StmtPtr stmt = sqlite::Prepare(db_.get(), sql, &rc);
    if (!stmt) ThrowOpenError(sqlite::ErrorText(db_.get(), rc), PrefsOpenProblem::Damaged);
    return stmt;
  };
  upsert_ = prepare(
      "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)"
      " ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
  delete_ = prepare("DELETE FROM prefs WHERE key = ?1");
  deleteAll_ = prepare("DELETE FROM prefs");
  // IMMEDIATE: the write lock is taken by the first write, so a refusal shows at that call.
  begin_ = prepare("BEGIN IMMEDIATE");
  commit_ = prepare("COMMIT");
}

fs::path PrefsStore::SetAsideDamaged() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  const std::string base = path_.string() + ".damaged-" + stamp;
  fs::path aside = base;
  std::error_code ec;
  for (int n = 2; fs::exists(aside, ec) || fs::exists(WithSuffix(aside, "-wal"), ec); ++n) {
    aside = base + "-" + std::to_string(n);
  }
  auto move = [&](const fs::path& from, const fs::path& to) {
    if (!fs::exists(from, ec)) return;
    fs::rename(from, to, ec);
    if (ec)
      ThrowOpenError("could not move it aside to '" + to.string() + "': " + ec.message(), PrefsOpenProblem::Unreadable);
  };
  // The log first: a stale one left beside a fresh file would be read into it.
  for (const char* suffix : kWalSuffixes) move(WithSuffix(path_, suffix), WithSuffix(aside, suffix));
  move(path_, aside);
  return aside;
}

void PrefsStore::LoadAll(sqlite3* db) {
  int rc = SQLITE_OK;
  sqlite::StmtPtr select = sqlite::Prepare(db, "SELECT key, kind, value FROM prefs", &rc);
  if (!select) ThrowOpenError(sqlite::ErrorText(db, rc), PrefsOpenProblem::Damaged);
  sqlite3_stmt* s = select.get();
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    std::string key = sqlite::ColumnText(s, 0);
    const int type = sqlite3_column_type(s, 2);
    // Rows this code did not write (another kind, a stray type) are left out rather than
    // guessed at; they do not make the file unreadable.
    switch (sqlite3_column_int(s, 1)) {
      case static_cast<int>(PrefKind::Int): {
        const sqlite3_int64 v = sqlite3_column_int64(s, 2);
        if (type == SQLITE_INTEGER && v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
          cache_.insert_or_assign(std::move(key), Value(std::in_place_index<0>, static_cast<int>(v)));
        }
        break;
      }
      case static_cast<int>(PrefKind::Float):
        if (type == SQLITE_FLOAT) {
          const auto v = static_cast<float>(sqlite3_column_double(s, 2));
          cache_.insert_or_assign(std::move(key), Value(std::in_place_index<1>, v));
        } else if (type == SQLITE_TEXT) {
          const float nan = std::numeric_limits<float>::quiet_NaN();
          cache_.insert_or_assign(std::move(key), Value(std::in_place_index<1>, nan));
        }
        break;
      case static_cast<int>(PrefKind::String):
        if (type == SQLITE_TEXT) {
          cache_.insert_or_assign(std::move(key), Value(std::in_place_index<2>, sqlite::ColumnText(s, 2)));
        }
        break;
      default: break;
    }
  }
  if (rc != SQLITE_DONE) {
    ThrowOpenError(sqlite::ErrorText(db, rc),
                   sqlite::IsDamage(rc) ? PrefsOpenProblem::Damaged : PrefsOpenProblem::Unreadable);
  }
}

template <class T>
const T* PrefsStore::Find(std::string_view key) const {
  const auto it = cache_.find(key);
  return it == cache_.end() ? nullptr : std::get_if<T>(&it->second);
}

int PrefsStore::GetInt(std::string_view key, int defaultValue) const {
  const int* v = Find<int>(key);
  return v ? *v : defaultValue;
}

float PrefsStore::GetFloat(std::string_view key, float defaultValue) const {
  const float* v = Find<float>(key);
  return v ? *v : defaultValue;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
  const std::string* v = Find<std::string>(key);
  return v ? *v : std::string(defaultValue);
}

bool PrefsStore::HasKey(std::string_view key) const { return cache_.find(key) != cache_.end(); }

void PrefsStore::SetInt(std::string_view key, int value) { Store(key, Value(std::in_place_index<0>, value)); }

void PrefsStore::SetFloat(std::string_view key, float value) { Store(key, Value(std::in_place_index<1>, value)); }

void PrefsStore::SetString(std::string_view key, std::string_view value) {
  Store(key, Value(std::in_place_index<2>, std::string(value)));
}

// ---- the open transaction ----

bool PrefsStore::BeginIfNeeded() {
  if (!db_) return false;  // read-only
  if (tx_.open) return true;
  sqlite::StmtRun run(begin_.get());
  if (sqlite3_step(begin_.get()) != SQLITE_DONE) return false;
  tx_.open = true;
  return true;
}

void PrefsStore::Remember(std::string_view key) {
  if (tx_.beforeClear || tx_.before.find(key) != tx_.before.end()) return;
  const auto it = cache_.find(key);
  tx_.before.emplace(std::string(key), it == cache_.end() ? std::nullopt : std::optional<Value>(it->second));
}

int PrefsStore::Upsert(std::string_view key, const Value& value) {
  sqlite3_stmt* s = upsert_.get();
  sqlite::StmtRun run(s);
  int rc = sqlite::BindText(s, 1, key);
  if (rc == SQLITE_OK) rc = sqlite3_bind_int(s, 2, static_cast<int>(value.index()));
  if (rc == SQLITE_OK) {
    if (const int* i = std::get_if<0>(&value)) {
      rc = sqlite3_bind_int(s, 3, *i);
    } else if (const float* f = std::get_if<1>(&value)) {
      rc = std::isnan(*f) ? sqlite::BindText(s, 3, kNanText) : sqlite3_bind_double(s, 3, *f);
    } else {
      rc = sqlite::BindText(s, 3, std::get<2>(value));
    }
  }
  return rc == SQLITE_OK ? sqlite3_step(s) : rc;
}

int PrefsStore::Remove(std::string_view key) {
  sqlite3_stmt* s = delete_.get();
  sqlite::StmtRun run(s);
  const int rc = sqlite::BindText(s, 1, key);
  return rc == SQLITE_OK ? sqlite3_step(s) : rc;
}

// After a refused statement. SQLite undoes just that statement, or for some errors (a full
// disk, I/O) the whole transaction; then the frame's earlier writes are redone.
void PrefsStore::AfterFailedStatement() {
  if (!sqlite3_get_autocommit(db_.get())) {
    if (tx_.before.empty() && !tx_.beforeClear) {
      // Only the refused write was in it: give the write lock back.
      sqlite::Exec(db_.get(), "ROLLBACK");
      tx_ = {};
    }
    return;
  }
  tx_.open = false;
  if (!Redo()) TakeBack();
}

// Writes the copy's state of every key the transaction touched into a new transaction.
bool PrefsStore::Redo() {
  if (tx_.before.empty() && !tx_.beforeClear) return true;
  if (!BeginIfNeeded()) return false;
  bool ok = true;
  if (tx_.beforeClear) {
    sqlite::StmtRun run(deleteAll_.get());
    ok = sqlite3_step(deleteAll_.get()) == SQLITE_DONE;
    for (auto it = cache_.begin(); ok && it != cache_.end(); ++it) ok = Upsert(it->first, it->second) == SQLITE_DONE;
  } else {
    for (auto it = tx_.before.begin(); ok && it != tx_.before.end(); ++it) {
      const auto now = cache_.find(it->first);
      ok = (now == cache_.end() ? Remove(it->first) : Upsert(it->first, now->second)) == SQLITE_DONE;
    }
  }
  if (ok) return true;
  if (!sqlite3_get_autocommit(db_.get())) sqlite::Exec(db_.get(), "ROLLBACK");
  tx_.open = false;
  return false;
}

// Puts the committed values back into the copy.
void PrefsStore::TakeBack() {
  if (tx_.beforeClear) {
    cache_ = std::move(*tx_.beforeClear);
  } else {
    for (auto& [key, before] : tx_.before) {
      if (before) {
        cache_.insert_or_assign(key, std::move(*before));
      } else {
        cache_.erase(key);
      }
    }
  }
  tx_ = {};
}

void PrefsStore::Store(std::string_view key, Value value) {
  if (!BeginIfNeeded()) throw PrefsWriteError();
  if (Upsert(key, value) != SQLITE_DONE) {
    AfterFailedStatement();
    throw PrefsWriteError();
  }
  Remember(key);
  const auto it = cache_.find(key);
  if (it != cache_.end()) {
    it->second = std::move(value);
  } else {
    cache_.emplace(std::string(key), std::move(value));
  }
}

void PrefsStore::DeleteKey(std::string_view key) {
  if (!BeginIfNeeded()) throw PrefsWriteError();
  if (Remove(key) != SQLITE_DONE) {
    AfterFailedStatement();
    throw PrefsWriteError();
  }
  Remember(key);
  const auto it = cache_.find(key);
  if (it != cache_.end()) cache_.erase(it);
}

void PrefsStore::DeleteAll() {
  if (!BeginIfNeeded()) throw PrefsWriteError();
  int rc;
  {
    sqlite::StmtRun run(deleteAll_.get());
    rc = sqlite3_step(deleteAll_.get());
  }
  if (rc != SQLITE_DONE) {
    AfterFailedStatement();
    throw PrefsWriteError();
  }
  if (!tx_.beforeClear) {
    Cache committed = std::move(cache_);
    for (auto& [key, before] : tx_.before) {
      if (before) {
        committed.insert_or_assign(key, std::move(*before));
      } else {
        committed.erase(key);
      }
    }
    tx_.before.clear();
    tx_.beforeClear = std::move(committed);
  }
  cache_.clear();
}

bool PrefsStore::Commit() {
  if (!tx_.open) return true;
  int rc;
  {
    sqlite::StmtRun run(commit_.get());
    rc = sqlite3_step(commit_.get());
  }
  if (rc == SQLITE_DONE) {
    tx_ = {};
    return true;
  }
  if (sqlite3_get_autocommit(db_.get())) {  // SQLite rolled it back rather than keep it open
    tx_.open = false;
    if (!Redo()) TakeBack();
  }
  return false;
}

void PrefsStore::Flush() {
  if (!Commit()) throw PrefsWriteError();
}

std::vector<PrefEntry> PrefsStore::All() const {
  std::vector<PrefEntry> out;
  out.reserve(cache_.size());
  for (const auto& [key, value] : cache_) {
    PrefEntry e{key, static_cast<PrefKind>(value.index()), {}};
    if (const int* i = std::get_if<0>(&value)) {
      e.value = std::to_string(*i);
    } else if (const float* f = std::get_if<1>(&value)) {
      e.value = PrintFloat(*f);
    } else {
      e.value = std::get<2>(value);
    }
    out.push_back(std::move(e));
  }
  std::sort(out.begin(), out.end(), [](const PrefEntry& a, const PrefEntry& b) { return a.key < b.key; });
  return out;
}

}  // namespace engine
