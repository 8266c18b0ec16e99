#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "game/core/game_types.h"

namespace korvadine::app {

struct BalanceOptions {
  std::vector<GameType> modes;  // empty: every playable mode
  std::vector<int> levels{1, 10, 20, 40};
  // Empty: the map turns with the seed and a row is a mode and level. Otherwise every seed is
  // played on each of these maps and a row is a mode, map and level.
  std::vector<int> maps;
  int seeds = 20;
  int jobs = 0;  // 0: one per core
  bool json = false;
  bool csv = false;
  // Win percentages [low, high]; when set, a closing line names the rows outside it and the
  // sweep returns 1 if any is.
  std::optional<std::pair<double, double>> expectWin;
  int medicalKits = -1;          // >= 0: passed to every match
  std::string skill = "expert";  // the autopilot's skill in every match
  int timeoutSeconds = 120;      // wall time after which a match is killed and reported as hung
  // The korvadine program each match runs in; empty: each match is a fork of this process,
  // started from the content it loaded once, on a scratch data folder.
  std::filesystem::path exe;
  std::filesystem::path content;  // passed on to every match
  // Non-empty: one heat map PNG per map and mode played goes here, "<Mode>-<Scene>.png".
  std::filesystem::path heatmapDir;
};

// Plays mode x level x seed autopilot matches, each in its own process with its own data folder
// (so no match sees another's state), the map turning with the seed; prints a table per mode and
// level. A match's folder is removed as soon as its summary is read. A match that crashed or did
// not end is reported with its seed and its folder kept, and counted in its row. Returns 1 if any
// did or a row is outside the expected win band, 2 for a map a mode does not have, 3 when heat
// maps were asked for and cannot be drawn.
// "LOW-HIGH" in percent, 0 <= LOW <= HIGH <= 100; nullopt when it is not that.
std::optional<std::pair<double, double>> ParseWinBand(const std::string& text);

int RunBalance(const BalanceOptions& options, std::ostream& out, std::ostream& err);

}  // namespace korvadine::app
