#pragma once

#include <ctime>
#include <filesystem>
#include <iosfwd>

namespace korvadine::app {

// Prints the local notifications kept in `dataFolder`: the pending ones by due time (as of
// `now`, Unix seconds), then those whose time passed. Only reads, so it works beside a running
// game. Returns 0, or 1 when the schedule file cannot be read (it is left as it was).
int ListNotifications(const std::filesystem::path& dataFolder, std::time_t now, bool json, std::ostream& out,
                      std::ostream& err);

}  // namespace korvadine::app
