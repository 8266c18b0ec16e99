#include "services/crash/fatal_signal_handlers.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <string>
#include <vector>

#include <execinfo.h>
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <fmt/format.h>

#include "services/crash/crash_report.h"

namespace services::crash {

// Everything the handler needs, laid out before any crash: inside the handler nothing may
// allocate, lock or format through the C library.
struct FatalSignalHandlers::Target {
  char folder[PATH_MAX] = {};
  std::size_t folderLength = 0;
  char header[256] = {};  // the magic line and the app version line
  std::size_t headerLength = 0;
};

namespace {

constexpr std::size_t kSignalCount = std::size(kFatalSignals);
constexpr int kMaxFrames = 64;
// Room for the stem "<time>-<pid>" and the longer extension.
constexpr std::size_t kNameRoom = 64;

std::atomic<const FatalSignalHandlers::Target*> g_target{nullptr};
std::atomic<bool> g_handling{false};

// Main-thread state of the installation.
std::vector<const FatalSignalHandlers::Target*> g_live;  // oldest first
struct sigaction g_previous[kSignalCount];
bool g_ownStack = false;
stack_t g_previousStack;
// A stack overflow leaves no stack to handle its SIGSEGV on.
alignas(16) char g_altStack[64 * 1024];

// ---- async-signal-safe helpers ----

void Put(int fd, const char* text, std::size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(fd, text, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text += n;
    length -= static_cast<std::size_t>(n);
  }
}
void Put(int fd, const char* text) { Put(fd, text, std::strlen(text)); }

// Appends the decimal digits of n at out; returns the digits' count.
std::size_t Digits(unsigned long long n, char* out) {
  char reversed[24];
  std::size_t count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  for (std::size_t i = 0; i < count; ++i) out[i] = reversed[count - 1 - i];
  return count;
}
void PutNumber(int fd, unsigned long long n) {
  char digits[24];
  Put(fd, digits, Digits(n, digits));
}
void Append(char* out, std::size_t& at, std::string_view text) {
  std::memcpy(out + at, text.data(), text.size());
  at += text.size();
}

void WriteReport(const FatalSignalHandlers::Target& t, int signal) {
  using F = ReportFormat;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const auto seconds = static_cast<unsigned long long>(now.tv_sec < 0 ? 0 : now.tv_sec);
  const auto pid = static_cast<unsigned long long>(::getpid());

  // "<folder>/<time>-<pid>" then the extension: written under the partial name and renamed
  // once whole, so a reader never takes a half-written report for a finished one.
  char partial[PATH_MAX + kNameRoom];
  char finished[PATH_MAX + kNameRoom];
  std::size_t stem = t.folderLength;
  std::memcpy(partial, t.folder, stem);
  partial[stem++] = '/';
  stem += Digits(seconds, partial + stem);
  partial[stem++] = '-';
  stem += Digits(pid, partial + stem);
  std::memcpy(finished, partial, stem);
  std::size_t end = stem;
  Append(partial, end, F::kPartialExtension);
  partial[end] = '\0';
  end = stem;
  Append(finished, end, F::kExtension);
  finished[end] = '\0';

  const int fd = ::open(partial, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  Put(fd, t.header, t.headerLength);
  Put(fd, F::kSignalKey.data(), F::kSignalKey.size());
  Put(fd, " ");
  PutNumber(fd, static_cast<unsigned long long>(signal));
  Put(fd, " ");
  Put(fd, FatalSignalName(signal));
  Put(fd, "\n");
  Put(fd, F::kPidKey.data(), F::kPidKey.size());
  Put(fd, " ");
  PutNumber(fd, pid);
  Put(fd, "\n");
  Put(fd, F::kTimeKey.data(), F::kTimeKey.size());
  Put(fd, " ");
  PutNumber(fd, seconds);
  Put(fd, "\n");
  Put(fd, F::kBacktraceLine.data(), F::kBacktraceLine.size());
  Put(fd, "\n");
  void* frames[kMaxFrames];
  const int count = ::backtrace(frames, kMaxFrames);
  ::backtrace_symbols_fd(frames, count, fd);
  Put(fd, F::kEndLine.data(), F::kEndLine.size());
  Put(fd, "\n");
  ::fsync(fd);
  ::close(fd);
  ::rename(partial, finished);
}

void OnFatalSignal(int signal, siginfo_t*, void*) {
  const int savedErrno = errno;
  // A second fault while writing (or a second thread crashing) goes straight to the default.
  if (!g_handling.exchange(true)) {
    if (const auto* target = g_target.load()) WriteReport(*target, signal);
  }
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signal, &fallback, nullptr);
  // Blocked while we run; delivered, and fatal, as soon as the handler returns. A real fault
  // would also strike again on return.
  ::raise(signal);
  errno = savedErrno;
}

void Install() {
  // The first backtrace() loads the unwinder, which must not happen inside a handler.
  void* warmUp[1];
  ::backtrace(warmUp, 1);

  stack_t current{};
  ::sigaltstack(nullptr, &current);
  g_ownStack = (current.ss_flags & SS_DISABLE) != 0;
  if (g_ownStack) {
    g_previousStack = current;
    stack_t ours{};
    ours.ss_sp = g_altStack;
    ours.ss_size = sizeof g_altStack;
    ::sigaltstack(&ours, nullptr);
  }
  struct sigaction action {};
  action.sa_sigaction = OnFatalSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < kSignalCount; ++i) ::sigaction(kFatalSignals[i].number, &action, &g_previous[i]);
}

void Uninstall() {
  for (std::size_t i = 0; i < kSignalCount; ++i) ::sigaction(kFatalSignals[i].number, &g_previous[i], nullptr);
  if (g_ownStack) {
    ::sigaltstack(&g_previousStack, nullptr);
    g_ownStack = false;
  }
}

}  // namespace

FatalSignalHandlers::FatalSignalHandlers(const std::filesystem::path& folder, std::string_view appVersion)
    : target_(std::make_unique<Target>()) {
  const std::string path = folder.string();
  if (path.size() >= sizeof target_->folder) {
    throw std::invalid_argument(fmt::format("crash report folder '{}': the path is too long", path));
  }
  std::memcpy(target_->folder, path.data(), path.size());
  target_->folderLength = path.size();

  // A line break in the version would end its line early.
  std::string version(appVersion.substr(0, 128));
  std::replace_if(
      version.begin(), version.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  const std::string header =
      fmt::format("{} {}\n{} {}\n", ReportFormat::kMagic, ReportFormat::kVersion, ReportFormat::kVersionKey, version);
  std::memcpy(target_->header, header.data(), header.size());
  target_->headerLength = header.size();

  if (g_live.empty()) Install();
  g_live.push_back(target_.get());
  g_target.store(target_.get());
}

FatalSignalHandlers::~FatalSignalHandlers() {
  g_live.erase(std::remove(g_live.begin(), g_live.end(), target_.get()), g_live.end());
  g_target.store(g_live.empty() ? nullptr : g_live.back());
  if (g_live.empty()) Uninstall();
}

bool FatalSignalHandlers::Catching() { return g_target.load() != nullptr; }

}  // namespace services::crash
