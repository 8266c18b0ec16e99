#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {
class Runtime;
}

namespace korvadine::app {

struct WindowOptions {
  bool watch = false;  // the autopilot plays; the window only follows
  int width = 1280;
  int height = 720;
  std::filesystem::path screenshotDir;  // empty: no screenshots
  double screenshotEvery = 5;           // game seconds between screenshots
  bool paced = true;                    // false: frames as fast as they draw, not at the wall clock's rate
};

// A presenter that draws the runtime's frames and feeds a person's input into the game's own
// controls. Commands run their frames through it instead of Runtime::RunUntil.
class FramePresenter {
 public:
  virtual ~FramePresenter() = default;
  // Steps frames, drawing each, until `pred` holds (checked before every frame) or `limitSeconds`
  // of game time have passed. False on the limit, or once the window has been closed.
  virtual bool RunUntil(const std::function<bool()>& pred, double limitSeconds) = 0;
  virtual bool closed() const = 0;
};

// Where one match's bodies went and fell, in world x/z, for a top-down picture.
struct MatchTrace {
  struct Path {
    std::string name;
    bool player = false;
    std::vector<engine::Vec2> points;
  };
  std::vector<Path> paths;
  std::vector<engine::Vec2> kills;   // where enemies fell
  std::vector<engine::Vec2> deaths;  // where the player fell
};

// Marks gathered over many matches of one map and mode.
struct HeatMap {
  std::string title;  // "Depot: Defuse"
  std::string scene;
  std::vector<engine::Vec2> kills;
  std::vector<engine::Vec2> deaths;
};

// What the drawing front end offers. The program installs it at start where it is built; a
// command asked for a window or a picture without one says so.
struct FrontEnd {
  // Null (and `error` set) when no window can be opened, e.g. without a display.
  std::function<std::unique_ptr<FramePresenter>(engine::Runtime&, const WindowOptions&, std::string& error)> openWindow;
  // The runtime's active scene from above, with the trace over it. False (and `error`) on failure.
  std::function<bool(engine::Runtime&, const MatchTrace&, const std::filesystem::path&, std::string& error)>
      writeMatchPicture;
  // The map's plan (the scene is loaded into `runtime`) with the marks and a legend.
  std::function<bool(engine::Runtime&, const HeatMap&, const std::filesystem::path&, std::string& error)> writeHeatMap;
};

void InstallFrontEnd(FrontEnd frontEnd);
// Null when the program was built without one.
const FrontEnd* InstalledFrontEnd();
// The installed front end's window; null, with `error` saying why, without a display or without a
// front end built in.
std::unique_ptr<FramePresenter> OpenWindow(engine::Runtime& runtime, const WindowOptions& options, std::string& error);
// Runtime::RunUntil, through `window` (each frame drawn, a person's input taken) when there is one.
bool RunFrames(engine::Runtime& runtime, FramePresenter* window, const std::function<bool()>& pred,
               double limitSeconds);

}  // namespace korvadine::app
