#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/device/durability.h"
#include "engine/device/sqlite.h"

namespace engine {

class DataFolderLock;

// Raised when a write is refused; nothing is stored then.
class PrefsWriteError : public std::runtime_error {
 public:
  PrefsWriteError() : std::runtime_error("Could not store preference value") {}
};

enum class PrefsOpenProblem {
  Unreadable,  // the file or folder could not be read or created
  Damaged,     // not a database, or a damaged one
  Foreign,     // a database, but not a preference store
};

// Raised at open when the file cannot be used; the message names the file and the reason.
// The file is left as it was.
class PrefsOpenError : public std::runtime_error {
 public:
  PrefsOpenError(const std::string& what, PrefsOpenProblem problem) : std::runtime_error(what), problem_(problem) {}
  PrefsOpenProblem problem() const { return problem_; }

 private:
  PrefsOpenProblem problem_;
};

enum class PrefsAccess {
  ReadWrite,
  // A snapshot of what was committed when it opened; takes no lock, never changes the store
  // file (SQLite may leave its empty -wal and -shm side files where the folder is writable),
  // and works beside a running game or in a read-only folder. Every write is refused.
  ReadOnly,
  // As ReadWrite, but a damaged or foreign file is first moved aside (see setAside()).
  ReadWriteReplacingDamaged,
};

enum class PrefKind { Int, Float, String };

struct PrefEntry {
  std::string key;
  PrefKind kind;
  std::string value;  // printable; floats in shortest form that reads back exactly
};

// Device preferences kept in <dataFolder>/prefs.sqlite3, marked as ours by its application id.
// A writable store holds the data folder's lock for its lifetime.
//
// Reads come from an in-memory copy. Writes are gathered into one transaction: the first write
// opens it (so a refused write is reported at the call and stores nothing), and Commit() or
// Flush() makes all of them durable at once (the runtime commits at the end of every frame).
// A crash loses the open transaction whole or not at all. The copy always equals what is
// committed plus what the open transaction holds: if SQLite drops the open transaction, its
// writes are redone in a new one, or, failing that, taken back out of the copy.
// Not thread-safe: use from one thread.
class PrefsStore {
 public:
  explicit PrefsStore(const std::filesystem::path& dataFolder, int busyTimeoutMs = 2000);
  // A scratch store commits the same way but does not sync its commits to the device.
  PrefsStore(const std::filesystem::path& dataFolder, PrefsAccess access, int busyTimeoutMs = 2000,
             Durability durability = Durability::Synced);
  ~PrefsStore();  // commits what is open
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  static constexpr const char* kFileName = "prefs.sqlite3";
  // "Kvdn": tells our file from any other SQLite database before anything is written to it.
  static constexpr int kApplicationId = 0x4B76646E;

  // A key stored under another kind reads as the default.
  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const;

  // Each throws PrefsWriteError when SQLite refuses the write; the store is then unchanged.
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Makes the open transaction durable. False when the commit failed: the writes then stay
  // pending for the next commit, or, when SQLite could not keep them, are taken back out of
  // the copy. Never throws.
  bool Commit();
  // Commit() for callers that must know now (quitting, pausing); throws PrefsWriteError.
  void Flush();
  bool hasPendingWrites() const { return tx_.open; }

  bool HasKey(std::string_view key) const;
  std::vector<PrefEntry> All() const;  // sorted by key
  const std::filesystem::path& path() const { return path_; }
  // Where a damaged or foreign file was moved by ReadWriteReplacingDamaged.
  const std::optional<std::filesystem::path>& setAside() const { return setAside_; }

 private:
  using Value = std::variant<int, float, std::string>;  // index matches PrefKind

  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };
  using Cache = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

  // What the open transaction changed, enough to redo it or take it back: each key's committed
  // value (null when it had none) the first time the transaction touched it.
  struct Transaction {
    bool open = false;
    std::unordered_map<std::string, std::optional<Value>, KeyHash, std::equal_to<>> before;
    std::optional<Cache> beforeClear;  // the committed copy, once DeleteAll ran
  };

  enum class FileState { New, Ours, Unmarked };

  FileState Inspect(int busyTimeoutMs);
  void OpenWritable(FileState state, int busyTimeoutMs);
  void LoadAll(sqlite3* db);
  std::filesystem::path SetAsideDamaged();
  [[noreturn]] void ThrowOpenError(std::string_view what, PrefsOpenProblem problem) const;

  template <class T>
  const T* Find(std::string_view key) const;
  void Store(std::string_view key, Value value);
  bool BeginIfNeeded();
  void Remember(std::string_view key);
  int Upsert(std::string_view key, const Value& value);
  int Remove(std::string_view key);
  void AfterFailedStatement();
  bool Redo();
  void TakeBack();

  std::filesystem::path path_;
  Durability durability_ = Durability::Synced;
  std::optional<std::filesystem::path> setAside_;
  Cache cache_;
  Transaction tx_;
  std::unique_ptr<DataFolderLock> lock_;  // held before the file is touched, released last
  // Declared before the statements so they are finalized before the connection closes.
  sqlite::DbPtr db_;
  sqlite::StmtPtr upsert_;
  sqlite::StmtPtr delete_;
  sqlite::StmtPtr deleteAll_;
  sqlite::StmtPtr begin_;
  sqlite::StmtPtr commit_;
};

}  // namespace engine
