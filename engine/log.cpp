/*
 * Sends each line to two places: an escaped copy to the spdlog logger and the raw text to a
 * bounded in-memory queue. Write does both after checking the enabled flag; ToSpdlog and Printable
 * prepare the logger's side, and the constructor decides whether that side has any output.
 */
#include "engine/log.h"

#include <algorithm>

#include <spdlog/logger.h>
#include <spdlog/sinks/stdout_color_sinks.h>

namespace engine {

namespace {

spdlog::level::level_enum ToSpdlog(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return spdlog::level::info;
    case LogLevel::Warning: return spdlog::level::warn;
    case LogLevel::Error: return spdlog::level::err;
  }
  // Reached only by a value outside the enum.
  return spdlog::level::info;
}

}  // namespace

std::string Printable(std::string_view text) {
  // Bytes from 0x80 up do not count as control characters, so UTF-8 text passes whole.
  const auto control = [](unsigned char c) { return c < 0x20 || c == 0x7f; };
  if (std::none_of(text.begin(), text.end(), control)) return std::string(text);
  std::string out;
  out.reserve(text.size() + 8);
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (!control(c)) {
      out += ch;
      continue;
    }
    switch (c) {
      case '\0': out += "\\0"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out += fmt::format("\\x{:02x}", c); break;
    }
  }
  return out;
}

Log::Log(bool toConsole) {
  // Built directly rather than through spdlog's factories, which register by name.
  if (toConsole) {
    logger_ = std::make_shared<spdlog::logger>("korvadine", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
    logger_->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
    logger_->set_level(spdlog::level::info);
    logger_->flush_on(spdlog::level::warn);
  } else {
    // A logger without sinks prints nothing, yet Write can still call it and go on to fill
    // recent_.
    logger_ = std::make_shared<spdlog::logger>("korvadine");
  }
}

Log::~Log() = default;

void Log::Write(LogLevel level, std::string_view text) {
  if (!enabled_) return;
  // Passed as a plain message so braces in the text are not read as a format string.
  const std::string printable = Printable(text);
  logger_->log(spdlog::source_loc{}, ToSpdlog(level), spdlog::string_view_t(printable.data(), printable.size()));
  // Dropping the oldest line before adding one keeps the queue at kRecentLimit or fewer.
  if (recent_.size() == kRecentLimit) recent_.pop_front();
  recent_.push_back(LogLine{level, std::string(text)});
}

}  // namespace engine
