#include "engine/log.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/stdout_color_sinks.h>

namespace engine {

namespace {

spdlog::level::level_enum ToSpdlog(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return spdlog::level::info;
    case LogLevel::Warning:
      return spdlog::level::warn;
    case LogLevel::Error:
      return spdlog::level::err;
  }
  return spdlog::level::info;
}

}  // namespace

Log::Log(bool toConsole) {
  // Built directly rather than through spdlog's factories, which register by name.
  if (toConsole) {
    logger_ = std::make_shared<spdlog::logger>(
        "korvadine", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
    logger_->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
    logger_->set_level(spdlog::level::info);
    logger_->flush_on(spdlog::level::warn);
  } else {
    logger_ = std::make_shared<spdlog::logger>("korvadine");
  }
}

Log::~Log() = default;

void Log::Write(LogLevel level, std::string_view text) {
  if (!enabled_) return;
  // Passed as a plain message so braces in the text are not read as a format string.
  logger_->log(spdlog::source_loc{}, ToSpdlog(level),
               spdlog::string_view_t(text.data(), text.size()));
  if (recent_.size() == kRecentLimit) recent_.pop_front();
  recent_.push_back(LogLine{level, std::string(text)});
}

}  // namespace engine
