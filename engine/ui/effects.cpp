/*
 * Rewrites vertex streams for shadow, outline and gradient effects. Shadow and Outline build a new
 * stream with the offset copies before the original, while GradientVertical recolours in place and
 * keeps the vertex count.
 */
#include "engine/ui/effects.h"

#include <algorithm>

namespace engine::ui {

void Shadow::AppendCopy(const std::vector<UIVertex>& original, Vec2 offset, std::vector<UIVertex>& out) const {
  for (const UIVertex& v : original) {
    Color c = effectColor;
    // An effect alpha of 0.5 on a vertex alpha of 0.5 gives 0.25, so a faded graphic fades its
    // shadow too.
    if (useGraphicAlpha) c.a *= v.color.a;
    out.push_back({v.position + offset, c});
  }
}

void Shadow::ModifyMesh(std::vector<UIVertex>& vertices) const {
  std::vector<UIVertex> out;
  out.reserve(vertices.size() * 2);
  AppendCopy(vertices, effectDistance, out);
  out.insert(out.end(), vertices.begin(), vertices.end());  // drawn last, so on top
  vertices = std::move(out);
}

void Outline::ModifyMesh(std::vector<UIVertex>& vertices) const {
  const Vec2 d = effectDistance;
  std::vector<UIVertex> out;
  out.reserve(vertices.size() * 5);
  // Distance (1, -1) gives (1, -1), (1, 1), (-1, -1) and (-1, 1); six vertices become thirty, the
  // originals last.
  for (const Vec2 offset : {Vec2(d.x, d.y), Vec2(d.x, -d.y), Vec2(-d.x, d.y), Vec2(-d.x, -d.y)}) {
    AppendCopy(vertices, offset, out);
  }
  out.insert(out.end(), vertices.begin(), vertices.end());
  vertices = std::move(out);
}

void GradientVertical::ModifyMesh(std::vector<UIVertex>& vertices) const {
  for (std::size_t start = 0; start < vertices.size(); start += 6) {
    const std::size_t end = std::min(start + 6, vertices.size());
    float top = vertices[start].position.y;
    for (std::size_t i = start; i < end; ++i) top = std::max(top, vertices[i].position.y);
    for (std::size_t i = start; i < end; ++i) {
      // top is copied from a vertex of this group, so the exact comparison is sound; a quad of
      // zero height turns wholly topColor.
      vertices[i].color = vertices[i].position.y >= top ? topColor : bottomColor;
    }
  }
}

std::vector<UIVertex> GradientVertical::VertexStream(const std::vector<GlyphQuad>& quads) const {
  std::vector<UIVertex> vertices = QuadVertices(quads);
  ModifyMesh(vertices);
  return vertices;
}

}  // namespace engine::ui
