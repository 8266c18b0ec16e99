/*
 * Keeps the one optional drawing front end and routes frames through its window or straight to the
 * runtime. InstallFrontEnd has to run before a window is asked for; otherwise OpenWindow returns
 * null with the reason.
 */
#include "app/front_end.h"

#include "engine/runtime.h"

#include <optional>
#include <string>
#include <utility>

namespace korvadine::app {

namespace {

// Installed once by the program before any command runs.
std::optional<FrontEnd>& Installed() {
  // Built on first use, so it exists whenever installation happens.
  static std::optional<FrontEnd> frontEnd;
  return frontEnd;
}

}  // namespace

void InstallFrontEnd(FrontEnd frontEnd) { Installed() = std::move(frontEnd); }

const FrontEnd* InstalledFrontEnd() { return Installed() ? &*Installed() : nullptr; }

std::unique_ptr<FramePresenter> OpenWindow(engine::Runtime& runtime, const WindowOptions& options, std::string& error) {
  const FrontEnd* frontEnd = InstalledFrontEnd();
  // A front end may be installed without this function.
  if (!frontEnd || !frontEnd->openWindow) {
    error = "this program was built without the window (SDL2, SDL2_ttf, GLEW and OpenGL were not found)";
    return nullptr;
  }
  return frontEnd->openWindow(runtime, options, error);
}

bool RunFrames(engine::Runtime& runtime, FramePresenter* window, const std::function<bool()>& pred,
               double limitSeconds) {
  return window ? window->RunUntil(pred, limitSeconds) : runtime.RunUntil(pred, limitSeconds);
}

}  // namespace korvadine::app
