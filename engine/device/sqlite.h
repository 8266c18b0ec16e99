#pragma once

// Small helpers over the SQLite C API, shared by everything that keeps a database on the device.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine::sqlite {

struct DbCloser {
  void operator()(sqlite3* db) const;
};
struct StmtFinalizer {
  void operator()(sqlite3_stmt* stmt) const;
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// Opens `target` (a path, or a file: URI when `flags` hold SQLITE_OPEN_URI) with extended result
// codes on. On failure `db` may be null and `error` says why.
struct Opened {
  DbPtr db;
  int rc = 0;
  std::string error;
};
Opened Open(const std::string& target, int flags);

// Prepared for repeated use; null (and `*rc` set) when SQLite refuses the statement.
StmtPtr Prepare(sqlite3* db, const char* sql, int* rc = nullptr);

// Runs one or more statements that return no rows; the SQLite result code.
int Exec(sqlite3* db, const char* sql);

// The first column of the first row of a one-value query; empty when it fails or has no row.
std::optional<std::int64_t> QueryInt(sqlite3* db, const char* sql, int* rc = nullptr);

// Binds a view without copying: the text must outlive the statement's run (a StmtRun scope).
// An empty view with a null pointer binds an empty text, not NULL.
int BindText(sqlite3_stmt* stmt, int index, std::string_view text);
std::string ColumnText(sqlite3_stmt* stmt, int column);

// The connection's last error message, or the generic text of `rc` without a connection.
std::string ErrorText(sqlite3* db, int rc);

// True when `rc` (extended or primary) says the file is not a database or is damaged.
bool IsDamage(int rc);

// Resets the statement and clears its bindings on every exit, so a failed step never leaves it
// half-run (which would also keep a read transaction open).
class StmtRun {
 public:
  explicit StmtRun(sqlite3_stmt* stmt) : stmt_(stmt) {}
  ~StmtRun();
  StmtRun(const StmtRun&) = delete;
  StmtRun& operator=(const StmtRun&) = delete;

 private:
  sqlite3_stmt* stmt_;
};

}  // namespace engine::sqlite
