#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "engine/object.h"
#include "engine/tween/tween.h"
#include "game/core/game_types.h"
#include "game/ui/widget_table.h"

namespace engine::ui {
class Button;
}

namespace korvadine {

// The "received" pop-up the gift windows share: it grows in past its size, settles, and only
// then shows its close hint and can be closed.
class GiftPopup {
 public:
  enum Widget : std::size_t {
    kRecieveReward,
    kButtonCloseGift,
    kTextRecievedNum,
    kImageCoinImg,
    kImageMedicalImg,
    kDoAnimation,
    kTextClose,
    kShanxian1,
    kWidgetCount
  };
  static constexpr std::array<std::string_view, kWidgetCount> kWidgetNames{
      "RecieveReward",    "Button_CloseGift", "Text_RecievedNum", "Image_CoinImg",
      "Image_MedicalImg", "DoAnimation",      "Text_Close",       "shanxian1",
  };
  static constexpr float kOvershootScale = 1.3f;
  static constexpr double kGrowSeconds = 0.3;
  static constexpr double kSettleSeconds = 0.06;

  void Bind(const engine::GameObject& window) { _widgets.Bind(window, kWidgetNames); }
  engine::ui::Button* CloseButton() const;
  engine::GameObject* WidgetObject(Widget w) const { return _widgets[w]; }

  // Hidden with its particle effect.
  void Hide();
  // A weapon shows its name, anything else "X" and the amount. The tween is linked to `owner`.
  void Show(engine::Component& owner, SignInGiftType kind, int num, std::string_view name);
  void SetAmount(int num) const;
  bool IsShown() const;
  // Shown and grown.
  bool CanClose() const { return _isCanClosedRecievePlane; }
  // Hides it once it can be closed; true when it did.
  bool Close();

 private:
  WidgetTable<kWidgetCount> _widgets;
  bool _isCanClosedRecievePlane = false;
  engine::Tween _tween;
};

}  // namespace korvadine
