/*
 * Looks up the runtime-held implementation afresh for each report and forwards to it, so callers
 * need no null test of their own and a later Install takes effect from the next report.
 */
#include "game/core/online_reports.h"

#include <utility>

#include "engine/installed_hooks.h"

namespace korvadine {

void OnlineReports::Install(std::unique_ptr<OnlineReports> reports) {
  engine::RuntimeHeld<OnlineReports>::Install(std::move(reports));
}
OnlineReports* OnlineReports::Installed() { return engine::RuntimeHeld<OnlineReports>::Installed(); }

void OnlineReports::ReportLeaderboard(int value, LeaderBoardType type) {
  if (OnlineReports* reports = Installed()) reports->UpdateCurrentGameLeaderboard(value, type);
}

void OnlineReports::ReportLocalDataVersion() {
  if (OnlineReports* reports = Installed()) reports->AddLocalDataVersion();
}

}  // namespace korvadine
