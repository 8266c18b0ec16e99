#pragma once

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "game/core/game_types.h"

namespace korvadine {

class WeaponItem;

// One prize slot of the lucky-draw wheel; its prize and weight are values of the template.
class LuckDrawItem : public engine::Component {
 public:
  static constexpr const char* kSelectedFrameName = "Image_SelectedFrame";
  static constexpr double kBlinkSeconds = 0.2;
  static constexpr int kBlinkSteps = 6;

  int itemIndex = 0;
  int drawWeight = 5;
  engine::Color _selectedColor{1, 1, 1, 1};
  engine::Color _normalColor{1, 1, 1, 1};
  SignInGiftType giftType = SignInGiftType::Coin;
  int rewardNum = 0;
  const WeaponItem* _rewardWeaponItem = nullptr;

  void Awake() override;

  // A weapon slot whose weapon is owned cannot be won.
  bool IsEligible() const;
  // A result slot blinks, then has its prize presented by the window.
  void SetIsSelected(bool isSelected, bool isResult, bool isPlayAudio);
  bool IsSelected() const;
  bool IsBlinking() const { return _isLuckDrawReslutChoose; }

 private:
  void Paint(bool isSelected);
  engine::Routine BlingBling();

  engine::Ref<engine::GameObject> _selectedImg;
  bool _isLuckDrawReslutChoose = false;
  int _blingBlingTimes = kBlinkSteps;
};

}  // namespace korvadine
