#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/tween/tween.h"
#include "game/core/game_types.h"
#include "game/ui/widget_table.h"

namespace korvadine {

class WeaponItem;

// One day of the sign-in calendar. Its day, gift kind and amount are values of the window's
// template; the window tells it which day can be collected.
class SignInItem : public engine::Component {
 public:
  enum Widget : std::size_t {
    kImageRewardImg,
    kImageAlreadyRecieved,
    kImageSelected,
    kTextRewardNum,
    kTextDayNun,
    kGunItem,
    kWidgetCount
  };
  static constexpr std::array<std::string_view, kWidgetCount> kWidgetNames{
      "Image_RewardImg", "Image_AlreadyRecieved", "Image_Selected", "Text_RewardNum", "Text_DayNun", "GunItem",
  };
  // A special day shows the next weapon this often.
  static constexpr double kPreviewSeconds = 0.3;
  static constexpr float kPulseScale = 1.05f;

  int rewardDay = 1;
  SignInGiftType signInGiftType = SignInGiftType::Coin;
  int rewardNum = 100;
  bool isSpecialGunReward = false;
  bool isNeedDoAnimation = false;
  engine::Color _noRecievedColor{0.6f, 0.6f, 0.6f, 1};
  engine::Color _currentDayColor{1, 1, 1, 1};
  float _doScaleDuration = 0.1f;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void InitReward(int nextRewardDay, bool isRecievedToday);
  // Collects the day's gift through the window, only while it is today's and waiting.
  void OnClickRecievedBtn();
  bool IsToday() const { return !_isRecievedToday && rewardDay == _nextRewardDay; }
  // What a tap collects: a weapon day with no weapon left to win gives grenades.
  SignInGiftType CollectedKind() const;
  // The weapon a plain weapon day shows and gives (the grenade record when none is left).
  const WeaponItem* TargetRewardGun() const { return _targetRewardGunItem; }
  // The weapon a special day shows now.
  const WeaponItem* ShownPreviewWeapon() const;
  engine::GameObject* WidgetObject(Widget w) const { return _widgets[w]; }

  // "DAY3", "第三天", "3日目", ... in the game's language.
  static std::string GetDayNumDifferent(int n);

 private:
  void RefreshGunItem();
  void DoAnimation();
  void ShowPreviewWeapon();
  engine::Routine CyclePreview();

  WidgetTable<kWidgetCount> _widgets;
  WidgetTable<2> _gunWidgets;  // the special day's own picture and name, inside "GunItem"
  int _nextRewardDay = 1;
  bool _isRecievedToday = false;
  bool _isPlayingDoAnimation = false;
  std::vector<const WeaponItem*> _rewardWeaponItemList;
  std::size_t shownIndex = 0;
  const WeaponItem* _targetRewardGunItem = nullptr;
  const WeaponItem* _grenadeWeaponItem = nullptr;
  engine::Tween _pulse;
};

}  // namespace korvadine
