#pragma once

#include <vector>

#include "engine/math.h"
#include "engine/ui/graphic.h"

namespace korvadine {

// Colours each glyph of a text from colorTop along its upper corners to colorBottom along its
// lower ones.
class TextVerticalGradientTwoColor : public engine::ui::MeshEffect {
 public:
  engine::Color colorTop{1, 0, 0, 1};
  engine::Color colorBottom{0, 1, 0, 1};

  // Six vertices per glyph quad (TL, TR, BR, BR, BL, TL): 0, 1 and 5 take the top colour.
  void ModifyMesh(std::vector<engine::ui::UIVertex>& vertices) const override;
};

}  // namespace korvadine
