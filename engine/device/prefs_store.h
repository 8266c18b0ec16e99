#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Raised when a write is refused; nothing is stored then.
class PrefsWriteError : public std::runtime_error {
 public:
  PrefsWriteError() : std::runtime_error("Could not store preference value") {}
};

// Raised at open for a corrupt or unreadable database; the message names the file and the
// SQLite error.
class PrefsOpenError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class PrefKind { Int, Float, String };

struct PrefEntry {
  std::string key;
  PrefKind kind;
  std::string value;  // printable; floats in shortest form that reads back exactly
};

// Device preferences kept in <dataFolder>/prefs.sqlite3. Reads come from an in-memory copy;
// every write is its own durable transaction, and the copy only changes once it committed.
// Not thread-safe: use from one thread.
class PrefsStore {
 public:
  explicit PrefsStore(const std::filesystem::path& dataFolder, int busyTimeoutMs = 2000);
  ~PrefsStore();
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  // A key stored under another kind reads as the default.
  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const;

  // Each throws PrefsWriteError when SQLite refuses the write; disk and cache are then unchanged.
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  void DeleteKey(std::string_view key);
  void DeleteAll();

  bool HasKey(std::string_view key) const;
  std::vector<PrefEntry> All() const;  // sorted by key
  const std::filesystem::path& path() const { return path_; }

 private:
  using Value = std::variant<int, float, std::string>;  // index matches PrefKind

  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept {
      return std::hash<std::string_view>{}(s);
    }
  };
  struct DbCloser {
    void operator()(sqlite3* db) const;
  };
  struct StmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const;
  };
  using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

  template <class T>
  const T* Find(std::string_view key) const;
  void Store(std::string_view key, Value value);
  StmtPtr Prepare(const char* sql) const;
  void LoadAll();
  [[noreturn]] void ThrowOpenError(std::string_view what) const;

  std::filesystem::path path_;
  std::unordered_map<std::string, Value, KeyHash, std::equal_to<>> cache_;
  // Declared before the statements so they are finalized before the connection closes.
  std::unique_ptr<sqlite3, DbCloser> db_;
  StmtPtr upsert_;
  StmtPtr delete_;
  StmtPtr deleteAll_;
};

}  // namespace engine
