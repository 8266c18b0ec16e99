#include "engine/device/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace engine {

namespace {

// The holder's process id, written into the lock file for the message a refused opener shows.
std::string ReadHolder(int fd) {
  char buf[32] = {};
  const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
  if (n <= 0) return {};
  std::string text(buf, static_cast<std::size_t>(n));
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text.find_first_not_of("0123456789") == std::string::npos ? text : std::string{};
}

}  // namespace

DataFolderLock::DataFolderLock(const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / kFileName;
  // Opened (and never removed) rather than created exclusively: removing a lock file races with
  // the next opener, and a file left by a killed holder must not keep the folder locked.
  // Never through a link: the file is truncated and written below, which would land on
  // whatever the link names.
  const std::string refused = "Could not lock data folder '" + folder.string() + "': its " + kFileName;
  fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd_ < 0 && errno == ELOOP) throw DataFolderLockError(refused + " is a symbolic link; remove it", false);
  if (fd_ < 0) {
    throw DataFolderLockError("Could not lock data folder '" + folder.string() + "': " + std::strerror(errno), false);
  }
  struct stat st {};
  const char* odd = nullptr;
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    odd = " is not a plain file";
  } else if (st.st_nlink != 1) {
    odd = " is a hard link, another name for a file elsewhere; remove it";
  }
  if (odd) {
    ::close(fd_);
    fd_ = -1;
    throw DataFolderLockError(refused + odd, false);
  }
  int rc;
  while ((rc = ::flock(fd_, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {}
  if (rc != 0) {
    const int err = errno;
    const std::string holder = err == EWOULDBLOCK ? ReadHolder(fd_) : std::string{};
    ::close(fd_);
    fd_ = -1;
    if (err == EWOULDBLOCK) {
      throw DataFolderLockError("Data folder '" + folder.string() + "' is in use by another running copy of the game" +
                                    (holder.empty() ? "" : " (process " + holder + ")") +
                                    "; close it or choose another data folder",
                                true);
    }
    throw DataFolderLockError("Could not lock data folder '" + folder.string() + "': " + std::strerror(err), false);
  }
  const std::string pid = std::to_string(::getpid()) + "\n";
  // Best effort: the pid only improves the message another opener shows.
  if (::ftruncate(fd_, 0) == 0) {
    [[maybe_unused]] const ssize_t n = ::pwrite(fd_, pid.data(), pid.size(), 0);
  }
}

DataFolderLock::~DataFolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the last descriptor releases the flock
}

}  // namespace engine
