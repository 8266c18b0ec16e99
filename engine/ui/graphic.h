#pragma once

#include <vector>

#include "engine/asset.h"
#include "engine/math.h"
#include "engine/object.h"

namespace engine::ui {

// One corner of the triangles a graphic would draw.
struct UIVertex {
  Vec2 position{0, 0};
  Color color;
  friend bool operator==(const UIVertex&, const UIVertex&) = default;
};

// A rectangle to draw (one per glyph for text).
struct GlyphQuad {
  Vec2 min{0, 0};
  Vec2 max{0, 0};
  Color color;
};

// Two triangles per quad, corners in the order TL, TR, BR, BR, BL, TL.
std::vector<UIVertex> QuadVertices(const std::vector<GlyphQuad>& quads);

// Something visible on a canvas. Its enabled flag is whether it shows; a shown raycast target
// catches a finger over its rect (even when fully transparent), so it blocks what lies beneath.
class Graphic : public Component {
 public:
  Color color;
  bool raycastTarget = true;

 protected:
  Graphic() = default;
};

// Rewrites a graphic's vertex stream; the effects on an object apply in component order.
class MeshEffect : public Component {
 public:
  virtual void ModifyMesh(std::vector<UIVertex>& vertices) const = 0;

 protected:
  MeshEffect() = default;
};

// Runs the enabled mesh effects on `object` over `vertices`, in component order.
void ApplyMeshEffects(const GameObject& object, std::vector<UIVertex>& vertices);

class Image : public Graphic {
 public:
  enum class Type { Simple, Filled };

  const Sprite* sprite = nullptr;
  Type type = Type::Simple;

  // Kept within 0..1 (a health bar's share).
  float fillAmount() const;
  void SetFillAmount(float value);
  // Sizes the object's rect to the sprite's pixel size.
  void SetNativeSize();

 private:
  friend void RegisterUiTypes();
  float fillAmount_ = 1;
};

// Shows a texture as is: either a loaded texture or a render texture a camera draws into.
class RawImage : public Graphic {
 public:
  const Texture* texture = nullptr;
  const RenderTexture* renderTexture = nullptr;

  // Setting one kind clears the other, so exactly one is shown.
  void SetTexture(const Texture* value);
  void SetTexture(const RenderTexture* value);
  // Pixel size of whichever is set; zero when neither.
  Vec2 textureSize() const;
  void SetNativeSize();
};

}  // namespace engine::ui
