#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

namespace korvadine::frontend {

// One desktop window with an OpenGL 3.3 core context, its functions loaded through GLEW. SDL's
// video is started by the first window and stopped by the last.
class GlWindow {
 public:
  // Null, with `error` saying why, when there is no display or no such GL.
  static std::unique_ptr<GlWindow> Open(int width, int height, const std::string& title, std::string& error);
  ~GlWindow();
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  SDL_Window* sdl() const { return window_; }
  std::uint32_t id() const;
  // The drawable size in pixels.
  int width() const;
  int height() const;
  void Resize(int width, int height);
  void Swap();

  // The frame drawn so far (before Swap), RGBA rows top to bottom.
  std::vector<std::uint8_t> ReadPixels() const;
  // One pixel of it, origin top left, as 0xRRGGBB.
  std::uint32_t Pixel(int x, int y) const;

 private:
  GlWindow() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace korvadine::frontend
