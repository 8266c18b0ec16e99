#pragma once

#include "engine/ref.h"
#include "engine/types.h"
#include "engine/ui/listeners.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

// Space kept free inside a rect's edges.
struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
  friend bool operator==(const RectOffset&, const RectOffset&) = default;
};

// Lays out the object's children as equal cells.
class GridLayoutGroup : public Component {
 public:
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  RectOffset padding;
  Vec2 cellSize{100, 100};
  Vec2 spacing{0, 0};
  Constraint constraint = Constraint::Flexible;  // Flexible: as many columns as the width fits
  int constraintCount = 2;

  // Places the active children that have a RectTransform in rows, left to right, top to
  // bottom, from the top-left corner inside the padding; each child is anchored to the top-left
  // and sized to cellSize. Returns the size the cells need, padding included (a fixed column
  // count always counts all its columns); an enabled ContentSizeFitter here applies it.
  Vec2 Layout();

  // Kept laid out as children come and go.
  void OnEnable() override { Layout(); }
  void LateUpdate() override { Layout(); }
};

// Sizes its object to what the layout group on it needs. Its enabled flag switches it.
class ContentSizeFitter : public Component {
 public:
  enum class FitMode { Unconstrained, MinSize, PreferredSize };  // grid cells have one size: Min = Preferred

  FitMode horizontalFit = FitMode::PreferredSize;
  FitMode verticalFit = FitMode::PreferredSize;

  // Applies a layout's needed size to the object's rect on the fitted axes.
  void Apply(Vec2 size) const;
};

// Scrolls `content` inside `viewport` (this object's rect when unset) by dragging, clamped to
// the content's edges. Normalized positions run 0..1: x = 0 at the left end, y = 1 at the top.
class ScrollRect : public Component, public PointerHandler {
 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;
  Listeners<Vec2> onValueChanged;

  Vec2 normalizedPosition() const { return {Normalized(0), Normalized(1)}; }
  void SetNormalizedPosition(Vec2 value) { SetAxes(value, true, true); }
  float horizontalNormalizedPosition() const { return Normalized(0); }
  float verticalNormalizedPosition() const { return Normalized(1); }
  void SetHorizontalNormalizedPosition(float value) { SetAxes(Vec2(value), true, false); }
  void SetVerticalNormalizedPosition(float value) { SetAxes(Vec2(value), false, true); }

  void OnDrag(PointerEventData& data) override;

 private:
  const RectTransform* viewRect() const;
  float Normalized(int axis) const;
  void MoveTo(int axis, float value);
  void SetAxes(Vec2 value, bool x, bool y);
};

}  // namespace engine::ui

namespace engine::detail {

// Padding reads as {"left": 4, "top": 2, ...} (missing sides are 0).
template <>
struct Codec<ui::RectOffset> : PlainCopy<ui::RectOffset> {
  static void Load(const nlohmann::json& j, ui::RectOffset& out, FieldContext& ctx);
  static nlohmann::json Dump(const ui::RectOffset& value);
};

}  // namespace engine::detail
