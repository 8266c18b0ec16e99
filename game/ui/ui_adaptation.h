#pragma once

#include "engine/object.h"
#include "engine/ref.h"

namespace korvadine {

// Fits the canvas to the screen: screens wider than the reference aspect match height, the rest
// match width.
class UIAdaptation : public engine::Component {
 public:
  static engine::Ref<UIAdaptation> defaultManager;  // the enabled instance

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
};

}  // namespace korvadine
