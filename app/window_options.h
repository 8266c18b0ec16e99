#pragma once

#include <CLI/CLI.hpp>

#include "app/match_command.h"

namespace korvadine::app {

// The options that show a match: in a window (--window, --watch, --screenshot, --every, --fast) or
// as a picture (--picture, --positions).
void AddWindowOptions(CLI::App& command, MatchOptions& options);

}  // namespace korvadine::app
