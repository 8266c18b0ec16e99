#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/device/durability.h"

namespace engine {

// A file operation that failed; the message names the path and the reason.
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The game's persistent data folder. Every path is taken under it and may not leave it: an
// absolute path or one with a ".." part is refused with a FileError by every operation, since
// such paths are often built from stored data.
class Files {
 public:
  // Creates the folder (and its parents); throws FileError when that fails.
  explicit Files(const std::filesystem::path& dataFolder, Durability durability = Durability::Synced);

  const std::filesystem::path& persistentDataPath() const { return root_; }
  // The full path under the folder; throws FileError for a path that would leave it.
  std::filesystem::path Resolve(const std::filesystem::path& p) const;

  bool Exists(const std::filesystem::path& p) const;  // a file (not a folder) is there
  bool DirectoryExists(const std::filesystem::path& p) const;
  void CreateDirectory(const std::filesystem::path& p) const;  // with parents; throws FileError

  // Empty when the file is missing or cannot be read.
  std::optional<std::vector<std::uint8_t>> ReadAllBytes(const std::filesystem::path& p) const;
  std::optional<std::string> ReadAllText(const std::filesystem::path& p) const;

  // Replace the whole file at once: readers see either the old or the new content, never a
  // mix, even if the process dies mid-write; synced to the device before the call returns unless
  // the folder is scratch. Throws FileError when the parent folder is missing or the write fails.
  void WriteAllBytes(const std::filesystem::path& p, std::span<const std::uint8_t> data) const;
  void WriteAllText(const std::filesystem::path& p, std::string_view text) const;

  // Removes a file; false when there was none. Folders are not removed.
  bool Delete(const std::filesystem::path& p) const;

 private:
  std::filesystem::path root_;
  Durability durability_;
};

}  // namespace engine
