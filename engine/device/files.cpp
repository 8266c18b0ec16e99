/*
 * Reads and writes the game's files under one root folder. Each public operation first passes its
 * path through Resolve, which throws for a path that would leave the root, and only then touches
 * the disk. Reads report failure as an empty optional, while writes and folder creation throw
 * FileError. Writes go to a temporary file that is then renamed over the target.
 */
#include "engine/device/files.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>
#include <utility>

namespace engine {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(std::string_view action, const fs::path& p, std::string_view reason) {
  throw FileError("Could not " + std::string(action) + " '" + p.string() + "': " + std::string(reason));
}

// Closes on scope exit unless released.
class FdGuard {
 public:
  explicit FdGuard(int fd) : fd_(fd) {}
  ~FdGuard() {
    if (fd_ >= 0) ::close(fd_);
  }
  FdGuard(const FdGuard&) = delete;
  FdGuard& operator=(const FdGuard&) = delete;
  int get() const { return fd_; }
  // Hands the descriptor over and leaves -1 behind, so the destructor won't close a number that
  // may since belong to another file.
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

template <class Container>
std::optional<Container> ReadWhole(const fs::path& p) {
  std::error_code ec;
  if (!fs::is_regular_file(p, ec)) return std::nullopt;
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  Container out;
  char buf[64 * 1024];
  // The last read comes up short and ends the loop, but its bytes still count: a 100,000-byte file
  // arrives as 65,536 and then 34,464. An empty file yields an empty container, not nullopt.
  while (in) {
    in.read(buf, sizeof buf);
    out.insert(out.end(), buf, buf + in.gcount());
  }
  if (in.bad()) return std::nullopt;
  return out;
}

void WriteAtomically(const fs::path& target, const char* data, std::size_t size, Durability durability) {
  // A path ending in a slash, or an empty one resolved to the root, has no file name to replace.
  if (target.filename().empty()) Fail("write", target, "not a file name");
  const fs::path parent = target.parent_path();
  std::error_code ec;
  if (!fs::is_directory(parent, ec)) Fail("write", target, "parent folder does not exist");

  // Same folder as the target so the rename stays on one file system and is atomic.
  static std::atomic<unsigned> counter{0};
  fs::path temp;
  int fd = -1;
  // The process id and the shared counter keep concurrent writers apart. O_EXCL refuses a name
  // left by an earlier run, and only that case is worth another number; other errors end the loop
  // with errno intact for the message.
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = parent / fmt::format(".{}.tmp.{}.{}", target.filename().string(), ::getpid(), counter++);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) Fail("write", target, std::strerror(errno));
  FdGuard guard(fd);

  // Takes the error code by value, because close and unlink may overwrite errno before the message
  // is built.
  auto failAndClean = [&](int err) {
    ::close(guard.Release());
    ::unlink(temp.c_str());
    Fail("write", target, std::strerror(err));
  };
  std::size_t done = 0;
  // A write may take fewer bytes than asked: if 4,096 of 10,000 go through, the next call starts
  // at offset 4,096. An interrupted call wrote nothing and is repeated.
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      failAndClean(errno);
    }
    done += static_cast<std::size_t>(n);
  }
  const bool synced = durability == Durability::Synced;
  // Flush to the device before the rename, or a crash could leave the new name on empty data.
  if (synced && ::fsync(fd) != 0) failAndClean(errno);
  // Closing can still report a failed write, so it is checked before the rename, while the old
  // target is untouched.
  if (::close(guard.Release()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    Fail("write", target, std::strerror(err));
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    Fail("write", target, std::strerror(err));
  }
  if (!synced) return;
  // Make the rename itself durable; the data is already in place, so a failure here is not
  // reported.
  const int dirFd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
}

void MakeFolder(const fs::path& full) {
  std::error_code ec;
  fs::create_directories(full, ec);
  // Not every standard library reports a file already sitting at the path as an error.
  if (ec) Fail("create folder", full, ec.message());
  if (!fs::is_directory(full, ec)) Fail("create folder", full, "a file is in the way");
}

}  // namespace

// The root is made absolute once, so a later change of working directory doesn't move the data
// folder.
Files::Files(const fs::path& dataFolder, Durability durability)
    : root_(fs::absolute(dataFolder)), durability_(durability) {
  MakeFolder(root_);
}

fs::path Files::Resolve(const fs::path& p) const {
  // Must come before the join below, since joining an absolute path would discard the root. The
  // parts are compared whole: "a/../b" is refused, "a..b" is allowed.
  if (p.has_root_path()) Fail("use", p, "an absolute path, not one inside the data folder '" + root_.string() + "'");
  for (const fs::path& part : p) {
    if (part == "..") Fail("use", p, "'..' would leave the data folder '" + root_.string() + "'");
  }
  return root_ / p;
}

bool Files::Exists(const fs::path& p) const {
  std::error_code ec;
  return fs::is_regular_file(Resolve(p), ec);
}

bool Files::DirectoryExists(const fs::path& p) const {
  std::error_code ec;
  return fs::is_directory(Resolve(p), ec);
}

void Files::CreateDirectory(const fs::path& p) const { MakeFolder(Resolve(p)); }

std::optional<std::vector<std::uint8_t>> Files::ReadAllBytes(const fs::path& p) const {
  return ReadWhole<std::vector<std::uint8_t>>(Resolve(p));
}

std::optional<std::string> Files::ReadAllText(const fs::path& p) const { return ReadWhole<std::string>(Resolve(p)); }

void Files::WriteAllBytes(const fs::path& p, std::span<const std::uint8_t> data) const {
  WriteAtomically(Resolve(p), reinterpret_cast<const char*>(data.data()), data.size(), durability_);
}

void Files::WriteAllText(const fs::path& p, std::string_view text) const {
  WriteAtomically(Resolve(p), text.data(), text.size(), durability_);
}

bool Files::Delete(const fs::path& p) const {
  const fs::path full = Resolve(p);
  std::error_code ec;
  // Checked first because fs::remove would also delete an empty folder. A removal that fails
  // returns false too, just like a missing file.
  if (fs::is_directory(full, ec)) return false;
  return fs::remove(full, ec);
}

}  // namespace engine
