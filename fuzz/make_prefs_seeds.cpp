// Writes the preference-file seeds into the folder given: a store of ours with each kind of
// value, an unmarked store from before the mark, and another program's database.

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>

#include "engine/device/prefs_store.h"

namespace fs = std::filesystem;

namespace {

// Opens the file, creating it if absent, and runs the statements. The handle is closed on failure
// too, because SQLite usually hands one back even when opening fails.
bool Sql(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  bool ok =
      sqlite3_open(file.c_str(), &db) == SQLITE_OK && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
    return 2;
  }
  const fs::path out = argv[1];
  const fs::path work = out / ".work";
  // Leftovers from an interrupted run would make the CREATE TABLE statements below fail.
  fs::remove_all(work);
  fs::create_directories(work);
  {
    // The inner block destroys the store before its file is copied.
    engine::PrefsStore store(work);
    store.SetInt("Coins", 1200);
    store.SetFloat("Volume", 0.75f);
    store.SetFloat("Broken", std::numeric_limits<float>::quiet_NaN());
    store.SetString("PlayerName", "Rook");
    store.SetString("Empty", "");
  }
  fs::copy_file(work / engine::PrefsStore::kFileName, out / "store.sqlite3", fs::copy_options::overwrite_existing);
  bool ok =
      Sql(work / "unmarked.sqlite3",
          "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value NOT NULL) WITHOUT ROWID;"
          "INSERT INTO prefs VALUES ('Coins', 0, 5), ('Name', 2, 'old');");
  ok = ok && Sql(work / "foreign.sqlite3",
                 "PRAGMA application_id = 1234; CREATE TABLE notes (body TEXT); INSERT INTO notes VALUES ('x');");
  for (const char* name : {"unmarked.sqlite3", "foreign.sqlite3"}) {
    // Copying by name leaves any SQLite side files behind in the work folder, which is then
    // deleted.
    fs::copy_file(work / name, out / name, fs::copy_options::overwrite_existing);
  }
  fs::remove_all(work);
  return ok ? 0 : 1;
}
