#pragma once

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "app/cli.h"
#include "app/front_end.h"
#include "app/match_command.h"
#include "engine/math.h"
#include "engine/runtime.h"
#include "frontend/gl_window.h"
#include "frontend/window_presenter.h"
#include "game/core/game_const.h"
#include "game/core/mode_table.h"
#include "tests/common/test_runtime.h"

namespace korvadine::test {

// Whether a window can be opened here; the window tests skip (saying why) where not.
inline bool HaveDisplay() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }
#define KORVADINE_NEEDS_DISPLAY() \
  if (!HaveDisplay())             \
  GTEST_SKIP() << "no display: the window tests run under xvfb-run (ctest does so where it is installed)"

// SDL events as the window's user makes them, pushed onto SDL's own queue.
inline void PushKey(SDL_Keycode key, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = key;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  SDL_PushEvent(&e);
}
inline void PushMotion(int dx, int dy) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.xrel = dx;
  e.motion.yrel = dy;
  SDL_PushEvent(&e);
}
// (x, y) in window pixels, origin top left.
inline void PushButton(int x, int y, bool down, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = button;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  SDL_PushEvent(&e);
}

// A shipped match scene in a 1280 x 720 window.
class WindowTest : public RuntimeTest {
 protected:
  void SetUp() override {
    KORVADINE_NEEDS_DISPLAY();
    app::RegisterAllTypes();
    RuntimeTest::SetUp();
  }
  void TearDown() override {
    window_.reset();
    RuntimeTest::TearDown();
  }
  engine::RuntimeConfig config() override {
    auto c = RuntimeTest::config();
    c.contentRoot = SourceContentDir();
    c.logToConsole = false;
    return c;
  }

  // The match scene of `mode`'s first map at level 1, as `korvadine match` starts it, then the window.
  void StartMatch(GameType mode = GameType::Normal, const std::string& scene = "Outpost") {
    GameConst* selection = GameConst::GetInstance();
    selection->currentGameType = mode;
    selection->currentMapLevel = 1;
    selection->currentMapName = ModeMapButtonName(mode, 1);
    selection->currentTargetSceneName = scene;
    app::StartPersistentObjects(rt());
    std::string error;
    app::WindowOptions options;
    options.paced = false;
    window_ = frontend::WindowPresenter::Open(rt(), options, error);
    // Thrown, not asserted, so that the test stops here instead of drawing through no window.
    if (!window_) throw std::runtime_error("no window: " + error);
    // The window draws from its first frame, before the match scene is in.
    window_->Draw();
    rt().LoadScene(scene);
    Frames(1);
  }
  // Frames through the window, events handled as a player's would be.
  void WindowFrames(int n) {
    window_->RunUntil([] { return false; }, n * rt().config().frameStep - 1e-6);
  }

  // The colour drawn at a UI point (pixels, origin lower left, as rect transforms give them).
  std::uint32_t ColourAt(engine::Vec2 screen) {
    frontend::GlWindow& w = window_->window();
    return w.Pixel(static_cast<int>(screen.x), w.height() - 1 - static_cast<int>(screen.y));
  }
  std::uint32_t DrawnAt(engine::Vec2 screen) {
    window_->Draw();
    return ColourAt(screen);
  }

  std::unique_ptr<frontend::WindowPresenter> window_;
};

}  // namespace korvadine::test
