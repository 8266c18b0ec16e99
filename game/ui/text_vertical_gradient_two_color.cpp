/*
 * Overwrites each vertex's colour, alpha included, with one of two colours chosen by its place in
 * a group of six; a disabled effect leaves the mesh untouched.
 */
#include "game/ui/text_vertical_gradient_two_color.h"

#include <algorithm>
#include <cmath>

namespace korvadine {

namespace {
// Vertex colours are stored as 8-bit channels.
engine::Color To8Bit(const engine::Color& c) {
  // Clamping comes first, so 1.2 ends as 1; 0.5 becomes 127.5, rounds to 128 and returns as
  // 128/255.
  const auto q = [](float v) { return std::round(std::clamp(v, 0.0f, 1.0f) * 255.0f) / 255.0f; };
  return {q(c.r), q(c.g), q(c.b), q(c.a)};
}
}  // namespace

void TextVerticalGradientTwoColor::ModifyMesh(std::vector<engine::ui::UIVertex>& vertices) const {
  if (!isActiveAndEnabled()) return;
  const engine::Color top = To8Bit(colorTop);
  const engine::Color bottom = To8Bit(colorBottom);
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    const std::size_t corner = i % 6;
    vertices[i].color = corner == 0 || corner == 1 || corner == 5 ? top : bottom;
  }
}

}  // namespace korvadine
