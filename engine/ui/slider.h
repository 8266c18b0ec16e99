#pragma once

#include "engine/ui/selectable.h"

namespace engine::ui {

// A value in [minValue, maxValue]; a press or drag puts it where the finger is along the
// slider's rect.
class Slider : public Selectable {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  Direction direction = Direction::LeftToRight;
  Listeners<float> onValueChanged;

  // Always within the range (and whole, with wholeNumbers), whatever was stored.
  float value() const { return ClampValue(value_); }
  // Listeners run only when the value actually changes.
  void SetValue(float value) { Set(value, true); }
  void SetValueWithoutNotify(float value) { Set(value, false); }
  // 0 at minValue, 1 at maxValue.
  float normalizedValue() const;
  void SetNormalizedValue(float value);

  void OnPointerDown(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;

 private:
  friend void RegisterUiTypes();
  float ClampValue(float value) const;
  void Set(float value, bool notify);
  void MoveTo(Vec2 screenPosition);

  float value_ = 0;
};

}  // namespace engine::ui
