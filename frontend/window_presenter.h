#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "app/front_end.h"
#include "engine/math.h"

union SDL_Event;

namespace engine {
class Runtime;
}

namespace korvadine::frontend {

class DebugView;
class GlWindow;
class Painter;
class TextCache;
class UiView;
class WorldView;

// The window presenter: each frame it turns the window's events into the game's own controls
// (mouse motion drags the look pad, WASD pushes the walk stick, the left button presses
// "Attack" or taps the widget under the pointer through the tap driver's hit test, keys as
// KeyBindings lists them), steps the runtime once and draws the world and the UI. The screen
// size the UI is laid out for is the window's drawable size. Watching, the autopilot plays and
// only the window's own keys work.
class WindowPresenter final : public app::FramePresenter {
 public:
  // Null, with `error` saying why, when no window can be opened.
  static std::unique_ptr<WindowPresenter> Open(engine::Runtime& runtime, const app::WindowOptions& options,
                                               std::string& error);
  ~WindowPresenter() override;

  bool RunUntil(const std::function<bool()>& pred, double limitSeconds) override;
  bool closed() const override { return closed_; }

  // Handles the queued window events, as a frame does before it steps.
  void HandleEvents();
  // Draws the runtime as it stands into the back buffer (not shown until the next frame ends).
  void Draw();
  GlWindow& window() { return *window_; }
  // Resizes the window and lays the UI out for the new size.
  void Resize(int width, int height);

  bool topDown() const { return topDown_; }
  bool debugView() const { return debugView_; }
  bool helpShown() const { return help_; }
  int screenshotsWritten() const { return shots_; }

 private:
  WindowPresenter(engine::Runtime& runtime, const app::WindowOptions& options);
  void HandleEvent(const SDL_Event& event);
  // The held keys and the frame's mouse motion onto the walk stick and the look pad.
  void ApplyHeldControls();
  void SetScreenSize();
  void DrawHelp();
  void Screenshot();

  engine::Runtime& runtime_;
  app::WindowOptions options_;
  std::unique_ptr<GlWindow> window_;
  std::unique_ptr<Painter> painter_;
  std::unique_ptr<TextCache> texts_;
  std::unique_ptr<WorldView> world_;
  std::unique_ptr<UiView> ui_;
  std::unique_ptr<DebugView> debug_;
  bool closed_ = false;
  bool help_ = false;
  bool topDown_ = false;
  bool debugView_ = false;
  bool attackHeld_ = false;
  engine::Vec2 mouseMotion_{0, 0};  // pixels since the last frame, y down
  std::set<int> keysHeld_;          // SDL scancodes, from the key events (synthetic ones too)
  engine::Vec3 freeCentre_{0, 0, 0};
  float freeHeight_ = 0;
  std::string freePlacedFor_;  // the scene the free camera was placed over
  double nextShotAt_ = 0;
  int shots_ = 0;
  std::chrono::steady_clock::time_point frameDue_;
};

}  // namespace korvadine::frontend
