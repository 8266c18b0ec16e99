/*
 * Turns quads into triangle vertices, runs an object's mesh effects over them, and sizes image
 * rects from their sprites or textures. Each effect edits the same vector, so it sees what earlier
 * ones added: a gradient after a shadow also recolours the shadow's copies.
 */
#include "engine/ui/graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/rect_transform.h"

namespace engine::ui {

std::vector<UIVertex> QuadVertices(const std::vector<GlyphQuad>& quads) {
  std::vector<UIVertex> out;
  out.reserve(quads.size() * 6);
  for (const GlyphQuad& q : quads) {
    const UIVertex tl{{q.min.x, q.max.y}, q.color};
    const UIVertex tr{{q.max.x, q.max.y}, q.color};
    const UIVertex br{{q.max.x, q.min.y}, q.color};
    const UIVertex bl{{q.min.x, q.min.y}, q.color};
    out.insert(out.end(), {tl, tr, br, br, bl, tl});
  }
  return out;
}

void ApplyMeshEffects(const GameObject& object, std::vector<UIVertex>& vertices) {
  for (const MeshEffect* effect : object.GetComponents<MeshEffect>()) {
    if (effect->enabled()) effect->ModifyMesh(vertices);
  }
}

// ---- Image ----

float Image::fillAmount() const { return std::isnan(fillAmount_) ? 0.0f : std::clamp(fillAmount_, 0.0f, 1.0f); }

// NaN is tested first because clamp would pass it through; 1.5 becomes 1.
void Image::SetFillAmount(float value) { fillAmount_ = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f); }

void Image::SetNativeSize() {
  RectTransform* rt = GetComponent<RectTransform>();
  if (!sprite || !rt) return;
  rt->sizeDelta = {static_cast<float>(sprite->width), static_cast<float>(sprite->height)};
}

// ---- RawImage ----

void RawImage::SetTexture(const Texture* value) {
  texture = value;
  // textureSize looks at texture first, so each setter clears the other pointer to keep an old one
  // from being reported.
  renderTexture = nullptr;
}

void RawImage::SetTexture(const RenderTexture* value) {
  renderTexture = value;
  texture = nullptr;
}

Vec2 RawImage::textureSize() const {
  if (texture) return {static_cast<float>(texture->width), static_cast<float>(texture->height)};
  if (renderTexture) return {static_cast<float>(renderTexture->width), static_cast<float>(renderTexture->height)};
  return {0, 0};
}

void RawImage::SetNativeSize() {
  RectTransform* rt = GetComponent<RectTransform>();
  // With neither kind set, textureSize is (0, 0), which would collapse the rect; returning early
  // keeps its size.
  if (!rt || (!texture && !renderTexture)) return;
  rt->sizeDelta = textureSize();
}

}  // namespace engine::ui
