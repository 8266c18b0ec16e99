#pragma once

#include <vector>

#include "engine/ui/graphic.h"

namespace engine::ui {

// A copy of the graphic drawn beneath it, offset by effectDistance in effectColor.
class Shadow : public MeshEffect {
 public:
  Color effectColor{0, 0, 0, 0.5f};
  Vec2 effectDistance{1, -1};
  bool useGraphicAlpha = true;  // the copy's alpha is also scaled by each vertex's own

  void ModifyMesh(std::vector<UIVertex>& vertices) const override;

 protected:
  // Puts one offset copy of `original` at the end of `out`.
  void AppendCopy(const std::vector<UIVertex>& original, Vec2 offset, std::vector<UIVertex>& out) const;
};

// Four shadows, one toward each diagonal, so the graphic reads as outlined.
class Outline : public Shadow {
 public:
  void ModifyMesh(std::vector<UIVertex>& vertices) const override;
};

// Colours each quad from topColor along its top edge to bottomColor along its bottom edge.
class GradientVertical : public MeshEffect {
 public:
  Color topColor{1, 1, 1, 1};
  Color bottomColor{0, 0, 0, 1};

  // Works on quads drawn as six vertices (as QuadVertices makes them); in each group of six
  // the vertices at the group's highest y take topColor, the rest bottomColor.
  void ModifyMesh(std::vector<UIVertex>& vertices) const override;
  // The vertex stream of `quads` with this gradient: six vertices per quad.
  std::vector<UIVertex> VertexStream(const std::vector<GlyphQuad>& quads) const;
};

}  // namespace engine::ui
