#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/front_end.h"
#include "engine/runtime.h"
#include "game/core/game_types.h"

namespace korvadine::app {

struct MatchOptions {
  GameType mode = GameType::Normal;
  int map = 1;
  int level = 1;
  std::string scene;  // empty: the map table's scene for the mode and map
  bool idle = false;  // true: the player stands still; false: the autopilot plays
  bool json = false;
  bool takeRevival = true;       // the autopilot takes a revival the HUD offers
  bool hud = false;              // true: the HUD as the player sees it, once a game second, before the summary
  int medicalKits = -1;          // >= 0: the player's stock of medical kits, as if bought; else the archive's
  std::string skill = "expert";  // the autopilot's skill, by name
  bool fromSplash = false;       // true: boot from the splash and load the match through the loading window
  bool takeBonuses = true;       // the autopilot takes the results window's video bonuses
  bool window = false;           // played in a window: by the person at it, or watched (window.watch)
  WindowOptions windowOptions;
  std::filesystem::path picture;  // non-empty: the match's top-down picture goes to this PNG
  bool positions = false;         // the summary adds kill_points and death_points ([x, z] pairs)
};

// "1 kill", "2 kills".
std::string Counted(long long n, std::string_view one, std::string_view many);

// The summary `RunMatch` prints without --json: a reader's few lines drawn from the JSON summary.
std::string PlainSummary(const nlohmann::ordered_json& summary);

// The app-wide managers on the persistent object, as when the game boots.
void StartPersistentObjects(engine::Runtime& runtime);

// Plays one match headless from the current selection until the match driver has ended it and
// the results window has been shown (and, with the autopilot, left for the menu), then prints one
// summary. Returns the exit code: 2 for a scene that does not exist or a map the table gives no
// scene; 3 when a window was asked for and none can be opened (no display, or a build without one).
// In a window played by a person the autopilot stays out and the command ends once the results
// window has been left for the menu, or with 1 when the window is closed first.
int RunMatch(engine::Runtime& runtime, const MatchOptions& options, std::ostream& out, std::ostream& err);

}  // namespace korvadine::app
