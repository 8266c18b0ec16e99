#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/math.h"

namespace korvadine::frontend {

// The few things the window draws, on the current GL context: lit solids (unit cube, sphere and
// cylinder, placed by a model matrix), coloured lines in the world, and flat or textured
// rectangles in screen pixels (origin lower left, y up, as the UI's rects are).
class Painter {
 public:
  Painter();
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  enum class Solid { Cube, Sphere, Cylinder };

  void BeginFrame(int width, int height, const engine::Color& clear);
  void SetCamera(const glm::mat4& viewProjection) { viewProjection_ = viewProjection; }
  // Translucent colours draw without writing depth; draw them after the opaque ones.
  void DrawSolid(Solid solid, const glm::mat4& model, const engine::Color& color);
  void DrawLine(const engine::Vec3& from, const engine::Vec3& to, const engine::Color& color);
  // Many lines in one go: points taken in pairs.
  void DrawLines(const std::vector<engine::Vec3>& points, const engine::Color& color);

  // Switches to screen-space drawing for the rest of the frame.
  void BeginOverlay();
  void DrawRect(engine::Vec2 min, engine::Vec2 max, const engine::Color& color);
  // `texture` from MakeTexture; the colour tints it.
  void DrawTexture(unsigned texture, engine::Vec2 min, engine::Vec2 max, const engine::Color& color);

  // RGBA rows top to bottom; the caller frees it with FreeTexture.
  unsigned MakeTexture(int width, int height, const std::uint8_t* rgba);
  void FreeTexture(unsigned texture);

 private:
  struct Mesh {
    unsigned vao = 0, vbo = 0;
    int count = 0;
  };
  Mesh Upload(const std::vector<float>& positionsAndNormals);
  void Quad(engine::Vec2 min, engine::Vec2 max);

  unsigned solidProgram_ = 0, flatProgram_ = 0, overlayProgram_ = 0;
  Mesh meshes_[3];
  unsigned lineVao_ = 0, lineVbo_ = 0;
  unsigned quadVao_ = 0, quadVbo_ = 0;
  glm::mat4 viewProjection_{1};
  int width_ = 1, height_ = 1;
};

}  // namespace korvadine::frontend
