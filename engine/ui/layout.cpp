/*
 * Computes where grid cells go, how large their container must be, and where scrolled content sits
 * in its view. A grid pass collects the active children, picks a column count, places each cell
 * and hands the needed size to a fitter on the same object. Scrolling stores no position: it is
 * measured from the screen rects of content and view, and changed through the content's
 * anchoredPosition. The last part converts padding to and from JSON.
 */
#include "engine/ui/layout.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

// ---- GridLayoutGroup ----

Vec2 GridLayoutGroup::Layout() {
  std::vector<RectTransform*> cells;
  for (Transform* child : transform().children()) {
    if (!child->gameObject().activeSelf()) continue;
    if (auto* rt = child->gameObject().GetComponent<RectTransform>()) cells.push_back(rt);
  }
  const int n = static_cast<int>(cells.size());
  const Vec2 step = cellSize + spacing;

  int columns = 1;
  switch (constraint) {
    case Constraint::FixedColumnCount: columns = std::max(1, constraintCount); break;
    case Constraint::FixedRowCount:
      // Rounds up so that no cell is left over: 7 cells in 3 rows give (7 + 2) / 3 = 3 columns.
      columns = std::max(1, (n + std::max(1, constraintCount) - 1) / std::max(1, constraintCount));
      break;
    case Constraint::Flexible: {
      const RectTransform* self = GetComponent<RectTransform>();
      // The last column needs no gap after it, so one spacing is added before dividing: width 350,
      // padding 20, cells of 100 and spacing 10 give 340 / 110, so 3 columns.
      const float width = self ? self->rect().width : 0.0f;
      // The epsilon keeps a width that fits exactly from losing a column to rounding.
      columns = step.x > 0 ? static_cast<int>(std::floor(
                                 (width - static_cast<float>(padding.horizontal()) + spacing.x + 0.001f) / step.x))
                           : n;
      // At least one column, because the row count below divides by it.
      columns = std::max(1, columns);
      break;
    }
  }
  const int rows = (n + columns - 1) / columns;

  for (int i = 0; i < n; ++i) {
    RectTransform* rt = cells[static_cast<std::size_t>(i)];
    const float left = static_cast<float>(padding.left) + static_cast<float>(i % columns) * step.x;
    const float top = static_cast<float>(padding.top) + static_cast<float>(i / columns) * step.y;
    rt->anchorMin = rt->anchorMax = {0, 1};
    rt->sizeDelta = cellSize;
    // The anchor is the top-left corner and y points up, hence the minus. With left and top 10, a
    // 100 by 100 cell and a centred pivot, this is (60, -60).
    rt->anchoredPosition = {left + rt->pivot.x * cellSize.x, -(top + (1 - rt->pivot.y) * cellSize.y)};
  }

  // Flexible counts only columns in use, while a fixed row count reserves its rows even when
  // empty: 4 cells with 3 rows fill 2 columns of 2 but are sized for 3 rows.
  const int sizeColumns = constraint == Constraint::FixedColumnCount ? columns : std::min(columns, n);
  const int sizeRows = constraint == Constraint::FixedRowCount ? std::max(1, constraintCount) : rows;
  auto extent = [](int count, float cell, float gap, int pad) {
    return static_cast<float>(pad) + static_cast<float>(count) * cell +
           static_cast<float>(std::max(0, count - 1)) * gap;
  };
  const Vec2 size{extent(sizeColumns, cellSize.x, spacing.x, padding.horizontal()),
                  extent(sizeRows, cellSize.y, spacing.y, padding.vertical())};
  if (const auto* fitter = GetComponent<ContentSizeFitter>(); fitter && fitter->enabled()) fitter->Apply(size);
  return size;
}

// ---- ContentSizeFitter ----

void ContentSizeFitter::Apply(Vec2 size) const {
  RectTransform* rt = GetComponent<RectTransform>();
  if (!rt) return;
  if (horizontalFit != FitMode::Unconstrained) rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, size.x);
  if (verticalFit != FitMode::Unconstrained) rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, size.y);
}

// ---- ScrollRect ----

const RectTransform* ScrollRect::viewRect() const {
  if (const RectTransform* v = viewport.get()) return v;
  return GetComponent<RectTransform>();
}

// Share of the hidden length lying before the view's lower edge: content 300 long starting at -50,
// in a view of 100 starting at 0, gives 50 / 200 = 0.25. With nothing hidden the answer is just 0
// or 1.
float ScrollRect::Normalized(int axis) const {
  const RectTransform* view = viewRect();
  if (!view || !content) return 0;
  const Rect v = view->ScreenRect();
  const Rect c = content->ScreenRect();
  const float hidden = c.size()[axis] - v.size()[axis];
  if (hidden <= 0.0001f) return v.min()[axis] > c.min()[axis] ? 1.0f : 0.0f;
  return (v.min()[axis] - c.min()[axis]) / hidden;
}

void ScrollRect::MoveTo(int axis, float value) {
  const RectTransform* view = viewRect();
  RectTransform* c = content.get();
  if (!view || !c) return;
  const Rect vr = view->ScreenRect();
  const Rect cr = c->ScreenRect();
  const float hidden = cr.size()[axis] - vr.size()[axis];
  // Inverse of Normalized: 0.25 of 200 hidden puts the content's start 50 before the view's.
  const float wantedMin = vr.min()[axis] - value * hidden;
  const RectTransform* parent = c->parentRect();
  const float scale = parent ? parent->ScreenScale()[axis] : 1.0f;
  if (scale == 0) return;
  // The shift is in screen units, anchoredPosition in the parent's.
  c->anchoredPosition[axis] += (wantedMin - cr.min()[axis]) / scale;
}

void ScrollRect::SetAxes(Vec2 value, bool x, bool y) {
  const Vec2 before = normalizedPosition();
  for (int axis = 0; axis < 2; ++axis) {
    // std::clamp would let NaN through, so a NaN axis stays where it is.
    if ((axis == 0 ? x : y) && !std::isnan(value[axis])) MoveTo(axis, std::clamp(value[axis], 0.0f, 1.0f));
  }
  const Vec2 after = normalizedPosition();
  if (after != before) onValueChanged.Invoke(after);
}

void ScrollRect::OnDrag(PointerEventData& data) {
  if (!isActiveAndEnabled() || !content) return;
  const RectTransform* parent = content->parentRect();
  const Vec2 scale = parent ? parent->ScreenScale() : Vec2(1, 1);
  const Vec2 before = normalizedPosition();
  for (int axis = 0; axis < 2; ++axis) {
    if (!(axis == 0 ? horizontal : vertical) || scale[axis] == 0) continue;
    const RectTransform* view = viewRect();
    if (!view || content->ScreenRect().size()[axis] <= view->ScreenRect().size()[axis]) continue;  // nothing hidden
    content->anchoredPosition[axis] += data.delta[axis] / scale[axis];
    // The raw move may overshoot an edge; measuring it and moving to the clamped value pulls it
    // back, as when -0.05 becomes 0.
    MoveTo(axis, std::clamp(Normalized(axis), 0.0f, 1.0f));
  }
  const Vec2 after = normalizedPosition();
  if (after != before) onValueChanged.Invoke(after);
}

}  // namespace engine::ui

namespace engine::detail {

void Codec<ui::RectOffset>::Load(const nlohmann::json& j, ui::RectOffset& out, FieldContext& ctx) {
  if (!j.is_object()) ThrowExpected("an object with left, right, top and bottom", j);
  // Filled aside and copied at the end, so an error leaves out unchanged.
  ui::RectOffset value;
  for (const auto& [key, side] : j.items()) {
    int* target = key == "left"     ? &value.left
                  : key == "right"  ? &value.right
                  : key == "top"    ? &value.top
                  : key == "bottom" ? &value.bottom
                                    : nullptr;
    if (!target) throw FieldError("." + key, "unknown side (expected left, right, top or bottom)");
    try {
      Codec<int>::Load(side, *target, ctx);
    } catch (const FieldError& e) {
      throw FieldError("." + key + e.where, e.what());
    }
  }
  out = value;
}

nlohmann::json Codec<ui::RectOffset>::Dump(const ui::RectOffset& v) {
  return {{"left", v.left}, {"right", v.right}, {"top", v.top}, {"bottom", v.bottom}};
}

}  // namespace engine::detail
