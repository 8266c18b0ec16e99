#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/ref.h"
#include "game/rewards/luck_draw_wheel.h"
#include "game/ui/widget_table.h"

namespace korvadine {

class LuckDrawItem;

// The lucky-draw wheel: a free spin once a calendar day, more for a rewarded video each. The
// prize is picked by weight and granted as the spin starts; the highlight then runs round the
// slots and stops on it.
class LuckDraw : public engine::Component {
 public:
  enum Widget : std::size_t { kItemParent, kButtonLuckDraw, kTextContent, kImageWatch, kWidgetCount };
  static constexpr std::array<std::string_view, kWidgetCount> kWidgetNames{"ItemParent", "Button_LuckDraw",
                                                                           "Text_Content", "Image_Watch"};
  static constexpr std::string_view kVideoPlace = "_LuckDraw";
  static constexpr const char* kNoFillTip = "No Fill";

  float _maxContainMaxSpeedTime = 3.0f;
  float _maxRotateSpeed = 5.0f;
  float _minRotateSpeed = 1.0f;
  float _normalRoteSpeed = 1.0f;
  float _addRotateSpeed = 1.0f;
  float _reduceRotateSpeed = 1.0f;

  void Awake() override;
  void OnEnable() override;
  void Update() override;

  void OnClickStartLuckDrawBtn();
  // Picks and grants the prize and starts the spin; false (nothing granted) when no slot can be won.
  bool StartLuckDraw();
  // The picked slot's itemIndex; -1 when every slot is out (logged).
  int GetLuckDrawItemIndex();
  int GetTotalLuckDrawWeight() const;
  void UpdateFreeLuckDrawBtnState();
  void SetFreeLuckDrawDay();
  // Turns slowly between spins.
  void StartIdle() { _spin.Idle(); }

  LuckDrawItem* CurrentResult() const { return _currentluckDrawItem.get(); }
  // The slots still there, by itemIndex.
  std::vector<LuckDrawItem*> Items() const;
  const LuckDrawSpin& Spin() const { return _spin; }
  engine::GameObject* WidgetObject(Widget w) const { return _widgets[w]; }

 private:
  WidgetTable<kWidgetCount> _widgets;
  std::vector<engine::Ref<LuckDrawItem>> _luckDrawItemList;  // children of this wheel, by itemIndex
  int _chooseLuckDrawItemIndex = -1;
  LuckDrawSpin _spin;
  engine::Ref<LuckDrawItem> _currentluckDrawItem;
  engine::Ref<LuckDrawItem> _lastSelecteditem;
};

}  // namespace korvadine
