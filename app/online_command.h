#pragma once

#include <chrono>
#include <functional>
#include <iosfwd>

#include "engine/runtime.h"
#include "game/core/game_types.h"

namespace korvadine::app {

// Steps frames until `pred` holds or `wall` of real time has passed, resting a millisecond
// between frames so a remote backend's answers can arrive. Headless frames otherwise run far
// ahead of the network.
bool RunUntilWall(engine::Runtime& runtime, const std::function<bool()>& pred, std::chrono::milliseconds wall);

// Lets requests still on their way to the backend finish before the process ends (an HTTP
// request queued in the last frames would otherwise be dropped with its transport).
void SettleBackend(engine::Runtime& runtime);

// `korvadine leaderboard`: starts the game's persistent objects (so the login runs as at every
// start), opens the leaderboard window on the menu, shows `board` and prints its rows and the
// own row as the window shows them. Returns 0 once the board is shown (also when it is empty), 1
// when no login succeeded or the board's page failed (the window keeps waiting).
int RunLeaderboard(engine::Runtime& runtime, LeaderBoardType board, bool json, std::ostream& out, std::ostream& err);

// `korvadine profile`: the online identity after the login burst (id, name, head icon, country,
// own ranks, the cloud record's version) next to the local archive's progress. Offline it prints
// the archive alone and says so; returns 0 either way.
int RunProfileShow(engine::Runtime& runtime, bool json, std::ostream& out);

// `korvadine profile reset --cloud`, after the local reset: logs this device in (without
// creating an account) and overwrites its cloud record with the record of the archive as it now
// stands, and its boards' values with 0, so the next start restores nothing old. The backend
// keeps the account, its name and its place on the boards. Returns 0 when done or when the
// device has no account, 1 when the backend could not be reached or refused.
int ForgetCloudRecord(engine::Runtime& runtime, std::ostream& out, std::ostream& err);

}  // namespace korvadine::app
