#pragma once

#include <string>

#include "engine/object.h"
#include "engine/ref.h"
#include "engine/tween/ease.h"
#include "game/core/floating_tip.h"

namespace engine::ui {
class Image;
}

namespace korvadine {

// The floating tip: one line of text shown for a moment, over the menu's windows and pop-ups. Its
// text sits on the child "Text_Content".
class Tips : public FloatingTip {
 public:
  static constexpr const char* kTextName = "Text_Content";

  // In the menu the tip moves under the help root, drawn above every window and pop-up; elsewhere
  // it stays where it was made.
  void OnEnable() override;
  void SetContent(const std::string& content) override;
  void ShowTips(const std::string& content, double waittingTime) override;
};

// A ripple that draws the eye to a widget: every `invokeTime` seconds a copy of the picture of the
// object's second child grows to `targetScale` and fades out over `time`.
class DoScaleAnimation : public engine::Component {
 public:
  float time = 1.5f;
  float alphaNum = 0.5f;
  float targetScale = 1.2f;
  float invokeTime = 1.0f;
  engine::EaseType targetEase = engine::EaseType::Linear;

  void Awake() override;
  void CreateAnimation();

  engine::ui::Image* CreateImg() const { return createImg.get(); }

 private:
  engine::Ref<engine::ui::Image> createImg;
};

// A marker templates may carry on a text; it has no data and does nothing.
class TextLocation : public engine::Component {};

}  // namespace korvadine
