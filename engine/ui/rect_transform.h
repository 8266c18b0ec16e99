#pragma once

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ref.h"

namespace engine::ui {

class Camera;

// An axis-aligned rectangle: (x, y) is its lower-left corner.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 size() const { return {width, height}; }
  Vec2 center() const { return {x + width / 2, y + height / 2}; }
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The 2D placement of a UI object, kept next to its Transform. Anchors are fractions of the
// parent rect; anchoredPosition places the pivot relative to the anchor point; sizeDelta is the
// size beyond the anchored span (the plain size when both anchors coincide).
class RectTransform : public Component {
 public:
  enum class Axis { Horizontal, Vertical };

  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};
  Vec2 pivot{0.5f, 0.5f};

  // In local units, origin at the pivot. A root canvas spans the screen (divided by its scale).
  Rect rect() const;
  // The enclosing RectTransform, if the parent object has one.
  RectTransform* parentRect() const;
  // Resizes along one axis keeping the anchors (what layout and fitters do).
  void SetSizeWithCurrentAnchors(Axis axis, float size);

  // Screen pixels, origin lower-left, y up (for world-space canvases: canvas-plane units).
  Rect ScreenRect() const;
  Vec2 LocalToScreen(Vec2 local) const;
  // Screen units per local unit of this object (canvas scale times the Transform scales).
  Vec2 ScreenScale() const;

 private:
  // The pivot's position in the parent's local space.
  Vec2 PivotInParent(const RectTransform& parent) const;
};

// A root of UI. Nested canvases count as plain rects of their parent canvas.
class Canvas : public Component {
 public:
  enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;  // higher draws on top
  Ref<Camera> worldCamera;

  bool isRootCanvas() const;
  // The outermost canvas around (or on) this one's object.
  Canvas* rootCanvas() const;
  // The root canvas's scaler factor, 1 without a scaler or in world space.
  float scaleFactor() const;
};

// Scales a canvas with the screen: 2^lerp(log2(w / refW), log2(h / refH), matchWidthOrHeight),
// so 0 follows the width, 1 the height, and values between blend them geometrically.
class CanvasScaler : public Component {
 public:
  Vec2 referenceResolution{800, 600};
  float matchWidthOrHeight = 0;  // 0..1

  float scaleFactor(float screenWidth, float screenHeight) const;
};

}  // namespace engine::ui
