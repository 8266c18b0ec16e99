#pragma once

#include <filesystem>
#include <stdexcept>

namespace engine {

// Raised when the data folder cannot be locked; the message names the folder and why.
class DataFolderLockError : public std::runtime_error {
 public:
  DataFolderLockError(const std::string& what, bool inUse) : std::runtime_error(what), inUse_(inUse) {}
  // Another live holder has the folder (rather than the lock file being unusable).
  bool inUse() const { return inUse_; }

 private:
  bool inUse_;
};

// Exclusive hold on a data folder for as long as it lives, so only one process or runtime
// writes there: two would each keep their own cache of the folder and the last writer would
// win. An flock on a file in the folder: the kernel drops it when the holder dies, even by kill -9.
// Readers take no lock.
class DataFolderLock {
 public:
  static constexpr const char* kFileName = "korvadine.lock";

  // Throws DataFolderLockError, at once rather than waiting, when another holder has the folder,
  // and when the lock file is a link or not a plain file (it is written, so it must be our own).
  explicit DataFolderLock(const std::filesystem::path& folder);
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace engine
