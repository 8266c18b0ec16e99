/*
 * Binds the options that show a match directly to the caller's MatchOptions. CLI11 writes into
 * these fields while it parses, so the object must outlive the parse.
 */
#include "app/window_options.h"

#include <cstdint>

namespace korvadine::app {

void AddWindowOptions(CLI::App& command, MatchOptions& options) {
  command.add_flag("--window", options.window,
                   "play the match in a window: mouse to look, WASD to walk, left button to fire, F1 for the keys "
                   "(needs a display)");
  // Uses a callback because one flag sets two fields: --watch alone also opens the window.
  command.add_flag_function(
      "--watch",
      [&options](std::int64_t) {
        options.window = true;
        options.windowOptions.watch = true;
      },
      "watch the autopilot play in a window (Tab: a free camera from above)");
  command.add_option("--screenshot", options.windowOptions.screenshotDir,
                     "with --window or --watch: write the window's frames as PNGs into this folder");
  // The default shown in the help is the field's value at this moment; zero and negative intervals
  // are rejected.
  command.add_option("--every", options.windowOptions.screenshotEvery, "seconds between screenshots")
      ->capture_default_str()
      ->check(CLI::PositiveNumber);
  // The leading "!" makes the flag store false, so giving --fast clears paced.
  command.add_flag("!--fast", options.windowOptions.paced,
                   "in a window: draw frames as fast as they come instead of at the game's own pace");
  command.add_option("--picture", options.picture,
                     "write a top-down picture of the match (paths, kills, deaths) to this PNG; needs no display");
  command.add_flag("--positions", options.positions, "with --json: add where each kill and death happened");
}

}  // namespace korvadine::app
