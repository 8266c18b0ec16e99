#pragma once

#include "engine/object.h"
#include "engine/ref.h"
#include "engine/routine.h"

namespace engine::ui {
class Image;
}

namespace korvadine {

// Blinks an arrow image between white and dimmed every half second while enabled.
class ArrowColor : public engine::Component {
 public:
  static constexpr double kInterval = 0.5;
  static constexpr float kDimmedAlpha = 1.0f - 0.5882353f;

  bool isToUnOpaque = false;  // dims on even switches instead of odd ones

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  int changeTimes() const { return _changeTimes; }

 private:
  void ChangeColor();

  engine::Ref<engine::ui::Image> _changeColorImg;
  int _changeTimes = 0;
  engine::InvokeHandle _blink;
};

}  // namespace korvadine
