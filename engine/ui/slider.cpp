/*
 * Turns presses and drags into a slider value. The pointer's place along the rect becomes a
 * fraction, the fraction a value between the bounds, and Set stores that clamped. Reading clamps
 * again, so bounds changed later apply without a new store.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/rect_transform.h"

namespace engine::ui {

float Slider::ClampValue(float value) const {
  // std::clamp needs lo <= hi, so bounds given in reverse order are sorted first.
  const float lo = std::min(minValue, maxValue);
  const float hi = std::max(minValue, maxValue);
  float v = std::isnan(value) ? lo : std::clamp(value, lo, hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

void Slider::Set(float value, bool notify) {
  // Compares clamped readings: on a 0 to 1 slider already at 1, SetValue(5) notifies nobody.
  const float before = this->value();
  value_ = ClampValue(value);
  if (notify && this->value() != before) onValueChanged.Invoke(this->value());
}

float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0;
  return (value() - minValue) / (maxValue - minValue);
}

void Slider::SetNormalizedValue(float value) {
  const float n = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
  SetValue(minValue + (maxValue - minValue) * n);
}

void Slider::MoveTo(Vec2 screenPosition) {
  const RectTransform* rt = GetComponent<RectTransform>();
  if (!rt) return;
  const Rect r = rt->ScreenRect();
  const bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
  const float length = horizontal ? r.width : r.height;
  if (length <= 0) return;
  float n = horizontal ? (screenPosition.x - r.x) / length : (screenPosition.y - r.y) / length;
  // For a rect at x 100 of width 200, x 150 gives 0.25, or 0.75 right to left.
  if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) n = 1 - n;
  SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& data) {
  if (IsInteractable()) MoveTo(data.position);
}

void Slider::OnDrag(PointerEventData& data) {
  if (IsInteractable()) MoveTo(data.position);
}

}  // namespace engine::ui
