/*
 * Opens a desktop window with an OpenGL context through SDL, and reads back the pixels drawn in
 * it. Open does the work in a fixed order: display checks, SDL video, GL attributes, window,
 * context, GLEW. A failure at some step fills `error`, returns null and undoes the steps before
 * it. The pixel readers turn GL's bottom-up rows into top-down ones, and work on the context that
 * is current.
 */
#include "frontend/gl_window.h"

#include <GL/glew.h>
#include <SDL.h>

#include <algorithm>
#include <string_view>

#include <fmt/format.h>

namespace korvadine::frontend {

std::unique_ptr<GlWindow> GlWindow::Open(int width, int height, const std::string& title, std::string& error) {
  // SDL falls back to drawing off screen where there is no display: nobody would see that window.
  const bool driverChosen = SDL_getenv("SDL_VIDEODRIVER") != nullptr;
  // Naming a driver in SDL_VIDEODRIVER skips this test and the one after SDL starts, so an
  // off-screen run can still be asked for on purpose.
  if (!driverChosen && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY")) {
    error = "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set; try xvfb-run)";
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = fmt::format("no display to open a window on ({})", SDL_GetError());
    return nullptr;
  }
  if (const char* driver = SDL_GetCurrentVideoDriver();
      !driverChosen && driver && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy")) {
    // No GlWindow exists yet whose destructor would stop the video, so it is stopped by hand.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    error = fmt::format("no display to open a window on (only SDL's {} driver answered)", driver);
    return nullptr;
  }
  // SDL reads these attributes when it creates the window and context, so they must be set before
  // both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  // From here on an early return destroys `w`, whose destructor frees what was made so far and
  // balances the SDL_InitSubSystem above.
  std::unique_ptr<GlWindow> w(new GlWindow);
  w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
  if (!w->window_) {
    error = fmt::format("could not open a {}x{} window ({})", width, height, SDL_GetError());
    return nullptr;
  }
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    error = fmt::format("no OpenGL 3.3 core context ({})", SDL_GetError());
    return nullptr;
  }
  // Makes GLEW load entry points by asking for them rather than trusting the extension string,
  // which a core context no longer offers in its old form.
  glewExperimental = GL_TRUE;
  const GLenum glew = glewInit();
  // GLEW on a core context may leave a harmless GL_INVALID_ENUM behind.
  while (glGetError() != GL_NO_ERROR) {}
  // GLEW reports a missing GLX display when there is no X server, as under Wayland; the core
  // functions are loaded by then, so that is not a failure.
  if (glew != GLEW_OK && glew != GLEW_ERROR_NO_GLX_DISPLAY) {
    error =
        fmt::format("could not load the GL functions ({})", reinterpret_cast<const char*>(glewGetErrorString(glew)));
    return nullptr;
  }
  // Frames are paced by the presenter, not by the display's refresh.
  SDL_GL_SetSwapInterval(0);
  return w;
}

// The context goes before the window it was made for. SDL counts the starts of its video, so
// quitting here leaves other windows running.
GlWindow::~GlWindow() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::uint32_t GlWindow::id() const { return SDL_GetWindowID(window_); }

int GlWindow::width() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return w;
}

int GlWindow::height() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return h;
}

void GlWindow::Resize(int width, int height) { SDL_SetWindowSize(window_, width, height); }

void GlWindow::Swap() { SDL_GL_SwapWindow(window_); }

// Flips the rows by copying: with h = 3, output row 0 comes from GL row 2 and output row 2 from GL
// row 0.
std::vector<std::uint8_t> GlWindow::ReadPixels() const {
  const int w = width(), h = height();
  std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // The back buffer holds the frame until Swap, after which its contents are undefined.
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  std::vector<std::uint8_t> rows(bottomUp.size());
  const std::size_t stride = static_cast<std::size_t>(w) * 4;
  for (int y = 0; y < h; ++y) {
    std::copy_n(bottomUp.data() + static_cast<std::size_t>(h - 1 - y) * stride, stride,
                rows.data() + static_cast<std::size_t>(y) * stride);
  }
  return rows;
}

// With a height of 720, y = 0 reads GL row 719. The bytes 255, 128, 0 pack to 0xFF8000, and alpha
// is dropped.
std::uint32_t GlWindow::Pixel(int x, int y) const {
  std::uint8_t rgba[4] = {0, 0, 0, 0};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(x, height() - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  return static_cast<std::uint32_t>(rgba[0]) << 16 | static_cast<std::uint32_t>(rgba[1]) << 8 | rgba[2];
}

}  // namespace korvadine::frontend
