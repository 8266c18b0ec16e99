#pragma once

#include <CLI/CLI.hpp>

#include "app/match_command.h"

namespace korvadine::app {

// The options that play a match in a window (--window, --watch, --screenshot, --every, --fast).
void AddWindowOptions(CLI::App& command, MatchOptions& options);

}  // namespace korvadine::app
