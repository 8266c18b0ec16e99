#pragma once

#include <memory>

#include "game/core/game_types.h"

namespace korvadine {

// What the screens tell the online services at the end of a match: the match's counts for the
// leaderboards and a new local version of the cloud-saved data. The online subsystem installs
// its implementation; while none is installed both reports are dropped.
class OnlineReports {
 public:
  virtual ~OnlineReports() = default;
  // Adds one match's count to the board's lifetime total.
  virtual void UpdateCurrentGameLeaderboard(int value, LeaderBoardType type) = 0;
  virtual void AddLocalDataVersion() = 0;

  // Held by the current runtime from then on; replaces any earlier one.
  static void Install(std::unique_ptr<OnlineReports> reports);
  static OnlineReports* Installed();
  // Through the installed reports, if any.
  static void ReportLeaderboard(int value, LeaderBoardType type);
  static void ReportLocalDataVersion();
};

}  // namespace korvadine
