/*
 * Wraps SQLite's C handles so that closing, resetting and error codes follow from scope. Open and
 * Prepare return an owning pointer, or null with a result code. For one run a caller holds a
 * StmtRun, binds with BindText, steps, and copies text out with ColumnText before the scope resets
 * the statement.
 */
#include "engine/device/sqlite.h"

#include <sqlite3.h>

namespace engine::sqlite {

// The v2 close lets a connection with unfinalized statements linger until the last is finalized,
// instead of refusing to close.
void DbCloser::operator()(sqlite3* db) const { sqlite3_close_v2(db); }
void StmtFinalizer::operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }

StmtRun::~StmtRun() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

Opened Open(const std::string& target, int flags) {
  Opened out;
  sqlite3* raw = nullptr;
  out.rc = sqlite3_open_v2(target.c_str(), &raw, flags, nullptr);
  out.db.reset(raw);  // a failed open may still hand back a handle that must be closed
  if (raw) sqlite3_extended_result_codes(raw, 1);
  if (out.rc != SQLITE_OK) {
    // Extended codes are switched on only after the open, so the open itself returned a primary
    // code.
    out.rc = raw ? sqlite3_extended_errcode(raw) : out.rc;
    // Copied out before the reset below closes the connection that owns the message.
    out.error = ErrorText(raw, out.rc);
    out.db.reset();
  }
  return out;
}

StmtPtr Prepare(sqlite3* db, const char* sql, int* rc) {
  sqlite3_stmt* raw = nullptr;
  const int result = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
  if (rc) *rc = result;
  if (result != SQLITE_OK) {
    sqlite3_finalize(raw);
    return nullptr;
  }
  return StmtPtr(raw);
}

int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

std::optional<std::int64_t> QueryInt(sqlite3* db, const char* sql, int* rc) {
  int result = SQLITE_OK;
  StmtPtr stmt = Prepare(db, sql, &result);
  std::optional<std::int64_t> value;
  if (stmt) {
    result = sqlite3_step(stmt.get());
    if (result == SQLITE_ROW) {
      value = sqlite3_column_int64(stmt.get(), 0);
      result = SQLITE_OK;
    } else if (result == SQLITE_DONE) {
      // No row is not an error: the value stays empty, and `*rc` tells this apart from a failure.
      result = SQLITE_OK;
    }
  }
  if (rc) *rc = result;
  return value;
}

int BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  // sqlite3_bind_text binds NULL for a null pointer, which an empty string_view may carry.
  return sqlite3_bind_text64(stmt, index, text.data() ? text.data() : "", text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  // The length is read after the text, once any conversion to UTF-8 is done, and it keeps embedded
  // NULs.
  return std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
}

std::string ErrorText(sqlite3* db, int rc) {
  return db && sqlite3_errcode(db) != SQLITE_OK ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
}

bool IsDamage(int rc) {
  // Extended codes carry the primary one in the low byte: 267 & 0xFF = 11, SQLITE_CORRUPT.
  const int primary = rc & 0xFF;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

}  // namespace engine::sqlite
