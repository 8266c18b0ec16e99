#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

namespace services::crash {

// Catches the fatal signals of the whole process while it lives: on one, the handler writes a
// report into the folder and the process then dies by that signal as it would have without us.
// Signal handlers belong to the process, so several live instances (several runtimes) share
// them: the newest live one receives the report, and when the last one ends the handlers that
// were there before the first come back.
class FatalSignalHandlers {
 public:
  // The folder must exist. Throws std::invalid_argument when its path is too long for the
  // handler's fixed buffers. Main thread only.
  FatalSignalHandlers(const std::filesystem::path& folder, std::string_view appVersion);
  ~FatalSignalHandlers();
  FatalSignalHandlers(const FatalSignalHandlers&) = delete;
  FatalSignalHandlers& operator=(const FatalSignalHandlers&) = delete;

  // Whether a crash now would be reported by some live instance.
  static bool Catching();

  struct Target;

 private:
  std::unique_ptr<Target> target_;
};

}  // namespace services::crash
