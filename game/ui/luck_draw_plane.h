#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "engine/object.h"
#include "engine/ref.h"
#include "game/core/game_types.h"
#include "game/ui/gift_popup.h"
#include "game/ui/ui_base_window.h"
#include "game/ui/widget_table.h"

namespace engine {
class AudioClip;
}

namespace korvadine {

class LuckDraw;

// The lucky-draw window: the wheel, the reward pop-up and the weapon preview. It cannot be closed
// while a spin runs.
class LuckDrawPlane : public UIBaseWindow {
 public:
  static engine::Ref<LuckDrawPlane> instance;

  enum Widget : std::size_t { kCommonLuckDraw, kButtonClose, kImageBG, kRotateModel, kWidgetCount };
  static constexpr std::array<std::string_view, kWidgetCount> kWidgetNames{"CommonLuckDraw", "Button_Close", "Image_BG",
                                                                           "RotateModel"};
  // What a weapon slot without a weapon gives instead.
  static constexpr int kNoWeaponCoins = 30000;

  const engine::AudioClip* _luckDrawClip = nullptr;
  const engine::AudioClip* _luckDrawSuccessClip = nullptr;

  void Awake() override;
  void OnDestroy() override;
  void OnWindowEnable() override;

  static bool IsCanFreeLuckDrawToday();
  bool IsCanChangedOrClosedLuckDrawPlane() const { return _isCanChangeOrClosedLuckDrawPlane; }
  void SetBusy(bool isBusy) { _isCanChangeOrClosedLuckDrawPlane = !isBusy; }

  // Grants the prize (false) or presents it (true).
  void RecieveDayReward(SignInGiftType giftType, int rewardNum, bool isShowRecievePlane);
  void ShowRecievedPlane(SignInGiftType giftType, int num, std::string_view name);
  void OnClickedCloseRecievedBtn();
  void OnClickCloseBtn();
  void UpdateItemDisplay(std::string_view name);
  void PlayLuckDrawAudioSources(bool isSuccess);

  LuckDraw* CurrentLuckDraw() const { return _currentLuckDraw.get(); }
  const GiftPopup& Popup() const { return _popup; }
  engine::GameObject* WidgetObject(Widget w) const { return _widgets[w]; }

 private:
  WidgetTable<kWidgetCount> _widgets;
  GiftPopup _popup;
  int _oldMoney = 0;
  bool _isCanChangeOrClosedLuckDrawPlane = true;
  // A weapon slot without its weapon was granted as coins, and is presented so.
  bool _isGunAsCoins = false;
  engine::Ref<LuckDraw> _currentLuckDraw;
};

}  // namespace korvadine
