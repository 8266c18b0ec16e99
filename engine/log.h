#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

namespace spdlog {
class logger;
}

namespace engine {

enum class LogLevel { Info, Warning, Error };

// `text` with each control character written as an escape ("\\0", "\\n", "\\x1b"), so it prints
// whole (a NUL would end a C string) and cannot drive the terminal. Other bytes are kept, so text
// already printable comes back unchanged.
std::string Printable(std::string_view text);

struct LogLine {
  LogLevel level;
  std::string text;
};

// The game's log. Each Log has its own spdlog logger, kept out of spdlog's global registry so
// several runtimes in one process do not collide. The last lines are kept for in-game views
// and tests, whether or not they go to the console.
class Log {
 public:
  static constexpr std::size_t kRecentLimit = 1000;

  explicit Log(bool toConsole = true);
  ~Log();
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  void Info(std::string_view text) { Write(LogLevel::Info, text); }
  void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  void Error(std::string_view text) { Write(LogLevel::Error, text); }

  template <class... A>
  void Infof(fmt::format_string<A...> format, A&&... args) {
    if (enabled_) Info(fmt::format(format, std::forward<A>(args)...));
  }
  template <class... A>
  void Warningf(fmt::format_string<A...> format, A&&... args) {
    if (enabled_) Warning(fmt::format(format, std::forward<A>(args)...));
  }
  template <class... A>
  void Errorf(fmt::format_string<A...> format, A&&... args) {
    if (enabled_) Error(fmt::format(format, std::forward<A>(args)...));
  }

  // While disabled nothing is written or kept. A log kept on (the user asked to see it) stays on
  // whatever the game switches.
  void SetEnabled(bool enabled) { enabled_ = enabled || keptOn_; }
  bool enabled() const { return enabled_; }
  void KeepOn() { keptOn_ = enabled_ = true; }

  // The last kRecentLimit lines, oldest first.
  const std::deque<LogLine>& recent() const { return recent_; }
  void ClearRecent() { recent_.clear(); }

 private:
  void Write(LogLevel level, std::string_view text);

  std::shared_ptr<spdlog::logger> logger_;
  std::deque<LogLine> recent_;
  bool enabled_ = true;
  bool keptOn_ = false;
};

}  // namespace engine
