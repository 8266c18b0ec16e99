#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "engine/object.h"
#include "engine/ref.h"
#include "engine/tween/tween.h"
#include "game/ui/widget_table.h"

namespace korvadine {

class WeaponItem;

// The results window's offer: watch a rewarded video to take a weapon into the next match (or,
// for the grenade, receive grenades). Lives inside the results window, which takes the trial.
class TryWeaponPlane : public engine::Component {
 public:
  // Indices into kWidgetNames, looked up under this panel.
  enum Widget : std::size_t {
    kImageWeaponIcon,
    kTextWeaponName,
    kTextCongratulations,
    kTextGrenadeNum,
    kButtonWatchVideo,
    kWidgetCount
  };
  static constexpr std::array<std::string_view, kWidgetCount> kWidgetNames{
      "Image_TryWeaponIcon", "Text_TryWeaponName", "Text_Congratulations", "Text_TryGrenadeNum", "Button_WatchVideo",
  };
  // The congratulation grows to this and settles back.
  static constexpr float kCongratulationsScale = 3;
  static constexpr double kCongratulationsSeconds = 0.7;

  void Awake() override;

  // Offers `weapon`; with isNoUseWeapon it is already the trial weapon: shown, nothing to watch.
  // Nothing happens for an absent weapon.
  void SetTryWeaponIndex(const WeaponItem* weapon, bool isNoUseWeapon);
  void OnClickWatchAds();

  const WeaponItem* Weapon() const { return _weaponItem; }
  bool IsTryWeapon() const { return _isTryWeapon; }
  engine::GameObject* WidgetObject(Widget widget);

 private:
  void OnVideoEnded(bool isSuccess);
  // The widgets are found on first need: the window may hand over a weapon before this panel's
  // own Awake.
  void LookUp();
  void Show(Widget widget, bool isShow) { _widgets.Show(widget, isShow); }

  WidgetTable<kWidgetCount> _widgets;
  bool _lookedUp = false;
  const WeaponItem* _weaponItem = nullptr;
  bool _isTryWeapon = false;
  engine::Tween _congratulationsTween;
};

}  // namespace korvadine
