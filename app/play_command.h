#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "app/front_end.h"
#include "engine/runtime.h"

namespace korvadine::app {

// One step of a menu script: a tap on the widget at `path` (a path as `korvadine show` prints it)
// or a wait of `seconds` of game time. `line` is where it was written.
struct ScriptStep {
  enum class Kind { Tap, Wait } kind = Kind::Tap;
  std::string path;
  double seconds = 0;
  int line = 0;
};

// Reads a menu script: one step a line, "tap PATH" or "wait SECONDS"; blank lines and lines
// starting with '#' are skipped. Throws std::runtime_error naming the file and the line of the
// first line that is neither.
std::vector<ScriptStep> ParseMenuScript(const std::string& file, const std::string& text);

struct PlayOptions {
  int matches = 1;
  bool json = false;
  std::string scriptFile;  // empty: the autopilot makes the menu choices
  std::string skill = "expert";
  bool shop = true;     // between matches the autopilot buys and equips the best gun it can afford
  bool window = false;  // watched in a window: the autopilot still plays every step
  WindowOptions windowOptions;
  int days = 0;  // above 0: that many simulated days, the daily rewards taken before each day's matches
};

// `korvadine play`: a whole session as a player lives it, every step a tap through the tap driver.
// From the splash to the lobby; each match: the menu choices (the autopilot's: the stored mode and
// map at the highest level reached, after a visit to the shop; or the script's steps), then the play button, the
// loading window, the match with the autopilot, the results window (Next after a win, Replay after a loss) and back to
// the lobby. Prints one line per match (one JSON object with `json`): mode, map, level, result, coins, the weapon the
// match handed out first and the weapons owned. Returns 0 when every match was played (or the player left the game
// through the quit window), 1 when the session got stuck or its window was closed, 2 for a script that cannot
// be used, 3 when a window was asked for and none can be opened.
int RunPlay(engine::Runtime& runtime, const PlayOptions& options, std::ostream& out, std::ostream& err);

}  // namespace korvadine::app
