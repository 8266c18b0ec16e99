#include "engine/device/prefs_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace engine {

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

// sqlite3_bind_text binds NULL for a null pointer, which an empty string_view may carry.
const char* TextPtr(std::string_view s) { return s.data() ? s.data() : ""; }

std::string PrintFloat(float f) {
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, f);
  return std::string(buf, res.ptr);
}

// Resets the statement on every exit so a failed step never leaves it half-run (which would
// also keep a transaction open).
class StmtRun {
 public:
  explicit StmtRun(sqlite3_stmt* stmt) : stmt_(stmt) {}
  ~StmtRun() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  StmtRun(const StmtRun&) = delete;
  StmtRun& operator=(const StmtRun&) = delete;

 private:
  sqlite3_stmt* stmt_;
};

}  // namespace

// The kind column stores the cache variant's index.
static_assert(static_cast<int>(PrefKind::Int) == 0 && static_cast<int>(PrefKind::Float) == 1 &&
              static_cast<int>(PrefKind::String) == 2);

void PrefsStore::DbCloser::operator()(sqlite3* db) const { sqlite3_close_v2(db); }
void PrefsStore::StmtFinalizer::operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }

PrefsStore::PrefsStore(const std::filesystem::path& dataFolder, int busyTimeoutMs)
    : path_(dataFolder / "prefs.sqlite3") {
  std::error_code ec;
  std::filesystem::create_directories(dataFolder, ec);
  if (ec) ThrowOpenError("could not create the data folder: " + ec.message());

  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                 nullptr);
  db_.reset(raw);  // a failed open may still hand back a handle that must be closed
  if (rc != SQLITE_OK) ThrowOpenError(raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
  sqlite3_extended_result_codes(db_.get(), 1);
  sqlite3_busy_timeout(db_.get(), busyTimeoutMs);

  // Read the header and schema before anything that could write, so a foreign or damaged file
  // is reported rather than touched.
  const char* steps[] = {
      "SELECT count(*) FROM sqlite_master",
      "PRAGMA journal_mode=WAL",
      "PRAGMA synchronous=FULL",
      kSchema,
  };
  for (const char* sql : steps) {
    if (sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
      ThrowOpenError(sqlite3_errmsg(db_.get()));
    }
  }

  // Each write is one statement in autocommit mode, hence its own transaction.
  upsert_ = Prepare(
      "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)"
      " ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
  delete_ = Prepare("DELETE FROM prefs WHERE key = ?1");
  deleteAll_ = Prepare("DELETE FROM prefs");
  LoadAll();
}

PrefsStore::~PrefsStore() = default;

void PrefsStore::ThrowOpenError(std::string_view what) const {
  throw PrefsOpenError("Could not open preferences file '" + path_.string() + "': " +
                       std::string(what));
}

PrefsStore::StmtPtr PrefsStore::Prepare(const char* sql) const {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) !=
      SQLITE_OK) {
    sqlite3_finalize(raw);
    ThrowOpenError(sqlite3_errmsg(db_.get()));
  }
  return StmtPtr(raw);
}

void PrefsStore::LoadAll() {
  StmtPtr select = Prepare("SELECT key, kind, value FROM prefs");
  sqlite3_stmt* s = select.get();
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    std::string key(keyText ? keyText : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
    const int type = sqlite3_column_type(s, 2);
    // Rows this code did not write (another kind, a stray type) are left out rather than
    // guessed at; they do not make the file unreadable.
    switch (sqlite3_column_int(s, 1)) {
      case static_cast<int>(PrefKind::Int): {
        const sqlite3_int64 v = sqlite3_column_int64(s, 2);
        if (type == SQLITE_INTEGER && v >= std::numeric_limits<int>::min() &&
            v <= std::numeric_limits<int>::max()) {
          cache_.insert_or_assign(std::move(key),
                                  Value(std::in_place_index<0>, static_cast<int>(v)));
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
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
          std::string value(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 2)));
          cache_.insert_or_assign(std::move(key), Value(std::in_place_index<2>, std::move(value)));
        }
        break;
      default:
        break;
    }
  }
  if (rc != SQLITE_DONE) ThrowOpenError(sqlite3_errmsg(db_.get()));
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

void PrefsStore::SetInt(std::string_view key, int value) {
  Store(key, Value(std::in_place_index<0>, value));
}

void PrefsStore::SetFloat(std::string_view key, float value) {
  Store(key, Value(std::in_place_index<1>, value));
}

void PrefsStore::SetString(std::string_view key, std::string_view value) {
  Store(key, Value(std::in_place_index<2>, std::string(value)));
}

void PrefsStore::Store(std::string_view key, Value value) {
  sqlite3_stmt* s = upsert_.get();
  {
    StmtRun run(s);
    int rc = sqlite3_bind_text64(s, 1, TextPtr(key), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(s, 2, static_cast<int>(value.index()));
    if (rc == SQLITE_OK) {
      if (const int* i = std::get_if<0>(&value)) {
        rc = sqlite3_bind_int(s, 3, *i);
      } else if (const float* f = std::get_if<1>(&value)) {
        rc = std::isnan(*f) ? sqlite3_bind_text(s, 3, kNanText.data(),
                                                static_cast<int>(kNanText.size()), SQLITE_STATIC)
                            : sqlite3_bind_double(s, 3, *f);
      } else {
        const std::string& str = std::get<2>(value);
        rc = sqlite3_bind_text64(s, 3, str.data(), str.size(), SQLITE_STATIC, SQLITE_UTF8);
      }
    }
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    if (rc != SQLITE_DONE) throw PrefsWriteError();
  }
  const auto it = cache_.find(key);
  if (it != cache_.end()) {
    it->second = std::move(value);
  } else {
    cache_.emplace(std::string(key), std::move(value));
  }
}

void PrefsStore::DeleteKey(std::string_view key) {
  sqlite3_stmt* s = delete_.get();
  {
    StmtRun run(s);
    int rc = sqlite3_bind_text64(s, 1, TextPtr(key), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    if (rc != SQLITE_DONE) throw PrefsWriteError();
  }
  const auto it = cache_.find(key);
  if (it != cache_.end()) cache_.erase(it);
}

void PrefsStore::DeleteAll() {
  {
    StmtRun run(deleteAll_.get());
    if (sqlite3_step(deleteAll_.get()) != SQLITE_DONE) throw PrefsWriteError();
  }
  cache_.clear();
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
  std::sort(out.begin(), out.end(),
            [](const PrefEntry& a, const PrefEntry& b) { return a.key < b.key; });
  return out;
}

}  // namespace engine
