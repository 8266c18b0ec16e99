#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/ref.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/ui/ui_base_window.h"
#include "game/ui/widget_table.h"

namespace engine {
class Sprite;
}

namespace korvadine {

// The star-rating window of the match scene: four or five stars lead to the store page, one to
// three offer a feedback mail. Rating in either way stores that the player rated, which ends
// the offers for good.
class RatePlane : public UIBaseWindow {
 public:
  static engine::Ref<RatePlane> instance;

  enum Widget : std::size_t { kButtonClose, kButtonRateUs, kButtonSendEmail, kTextStarTips, kContent, kWidgetCount };
  static constexpr std::array<std::string_view, kWidgetCount> kWidgetNames{
      "Button_Close", "Button_RateUs", "Button_SendEmail", "Text_StarTips", "Content",
  };
  static constexpr double kGrowSeconds = 0.5;

  // The star pictures in order, set by the template.
  std::vector<engine::Ref<engine::ui::Image>> _starList;
  bool isToAppStore = false;
  bool isChangeStar = false;

  void Awake() override;
  void OnDestroy() override;
  void OnWindowEnable() override;

  void OnClickCloseBtn();
  void OnClickRateBtn();
  void OnClickEmailBtn();
  // A star's click: stars 1 … starNum lit, the others dark.
  void UpdateStarNumState(int starNum);
  bool CheckIsNeedSendEmail(int starNum) const;

  int StarNum() const { return _starNum; }
  engine::GameObject* WidgetObject(Widget widget) const { return _widgets[widget]; }

 private:
  void Close();

  WidgetTable<kWidgetCount> _widgets;
  const engine::Sprite* _normalSprite = nullptr;
  const engine::Sprite* _noClickedSprite = nullptr;
  bool _isNeedSendEmail = false;
  int _starNum = 0;
  engine::Tween _contentTween;
};

// One star of the rate window.
class RateButton : public engine::Component {
 public:
  engine::Ref<engine::ui::Button> btn;  // its own button when not set
  int starNum = 1;

  void Awake() override;
};

}  // namespace korvadine
