/*
 * Turns anchors, pivots and sizes into rectangles, and carries points from an object's local units
 * to the screen. Sizes are worked out on demand from the parent's, up to a top rect that may be a
 * canvas spanning the screen, so nothing is cached and an edit counts at the next call. A screen
 * canvas supplies the final scale, taken from the scaler on the outermost canvas.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime.h"
#include "engine/ui/camera.h"

namespace engine::ui {

namespace {

Vec2 ScreenSize(const Component& c) {
  const DeviceFacts& facts = c.runtime().device().facts();
  return {static_cast<float>(facts.screenWidth), static_cast<float>(facts.screenHeight)};
}

// A canvas that spans the screen: its object has no enclosing rect and it is not in world space.
const Canvas* ScreenCanvas(const RectTransform& rt) {
  if (rt.parentRect()) return nullptr;
  const Canvas* canvas = rt.GetComponent<Canvas>();
  return canvas && canvas->renderMode != Canvas::RenderMode::WorldSpace ? canvas : nullptr;
}

Vec2 Scale2(const Transform& t) { return {t.localScale().x, t.localScale().y}; }

}  // namespace

// ---- RectTransform ----

RectTransform* RectTransform::parentRect() const {
  Transform* parent = transform().parent();
  return parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::rect() const {
  Vec2 size = sizeDelta;
  if (const RectTransform* parent = parentRect()) {
    // The anchored share of the parent plus sizeDelta: a parent 800 wide, anchors 0 to 1 and
    // sizeDelta -20 give 780.
    size = parent->rect().size() * (anchorMax - anchorMin) + sizeDelta;
  } else if (const Canvas* canvas = ScreenCanvas(*this)) {
    // A screen canvas ignores its sizeDelta: 1600 pixels at scale 2 are 800 units.
    size = ScreenSize(*this) / canvas->scaleFactor();
  }
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const int i = axis == Axis::Horizontal ? 0 : 1;
  const RectTransform* parent = parentRect();
  const float parentSize = parent ? parent->rect().size()[i] : 0.0f;
  // Solves rect()'s size formula for sizeDelta: 500 wanted with anchors 0.25 to 0.75 of 800 leaves
  // 100. Without a parent, sizeDelta is the size itself.
  sizeDelta[i] = size - parentSize * (anchorMax[i] - anchorMin[i]);
}

Vec2 RectTransform::PivotInParent(const RectTransform& parent) const {
  const Rect pr = parent.rect();
  return pr.min() + pr.size() * (anchorMin + (anchorMax - anchorMin) * pivot) + anchoredPosition;
}

Vec2 RectTransform::LocalToScreen(Vec2 local) const {
  Vec2 p = local;
  const RectTransform* rt = this;
  while (const RectTransform* parent = rt->parentRect()) {
    // p comes in as rt's local units and leaves as the parent's; it is scaled before the offset is
    // added because PivotInParent is already in parent units. Rotation is not applied.
    p = rt->PivotInParent(*parent) + p * Scale2(rt->transform());
    rt = parent;
  }
  if (const Canvas* canvas = ScreenCanvas(*rt)) {
    // The engine places a screen canvas itself: pivot on the screen's pivot point, scaled.
    return ScreenSize(*rt) * rt->pivot + p * canvas->scaleFactor();
  }
  const Vec3 at = rt->transform().position();
  return Vec2(at.x, at.y) + p * Scale2(rt->transform());
}

Vec2 RectTransform::ScreenScale() const {
  Vec2 k{1, 1};
  const RectTransform* rt = this;
  while (const RectTransform* parent = rt->parentRect()) {
    k *= Scale2(rt->transform());
    rt = parent;
  }
  // On a screen canvas the scale factor replaces the Transform's own scale, as in LocalToScreen.
  if (const Canvas* canvas = ScreenCanvas(*rt)) return k * canvas->scaleFactor();
  return k * Scale2(rt->transform());
}

Rect RectTransform::ScreenRect() const {
  const Rect r = rect();
  const Vec2 a = LocalToScreen(r.min());
  const Vec2 b = LocalToScreen(r.max());
  // A negative scale swaps the corners, so they are sorted to keep the size from going negative.
  const Vec2 lo = glm::min(a, b);
  const Vec2 hi = glm::max(a, b);
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// ---- Canvas ----

Canvas* Canvas::rootCanvas() const {
  Canvas* root = const_cast<Canvas*>(this);
  for (Transform* t = transform().parent(); t; t = t->parent()) {
    // No early exit: the last canvas met is the outermost.
    if (Canvas* c = t->gameObject().GetComponent<Canvas>()) root = c;
  }
  return root;
}

bool Canvas::isRootCanvas() const { return rootCanvas() == this; }

float Canvas::scaleFactor() const {
  const Canvas* root = rootCanvas();
  if (root->renderMode == RenderMode::WorldSpace) return 1;
  const CanvasScaler* scaler = root->GetComponent<CanvasScaler>();
  if (!scaler || !scaler->enabled()) return 1;
  const Vec2 screen = ScreenSize(*root);
  return scaler->scaleFactor(screen.x, screen.y);
}

// ---- CanvasScaler ----

float CanvasScaler::scaleFactor(float screenWidth, float screenHeight) const {
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenWidth <= 0 || screenHeight <= 0) return 1;
  // Blending in log space keeps the factor symmetric: twice as wide and half as tall at 0.5 is 1.
  const float logWidth = std::log2(screenWidth / referenceResolution.x);
  const float logHeight = std::log2(screenHeight / referenceResolution.y);
  const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // Example: 1600 by 600 against 800 by 600 at match 0.5 gives logs 1 and 0, so 2^0.5, about 1.41.
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

}  // namespace engine::ui
