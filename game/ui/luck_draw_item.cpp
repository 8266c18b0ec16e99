/*
 * Paints one slot and plays the blink that ends a draw. The wheel calls SetIsSelected as the
 * highlight moves; on the result slot this starts BlingBling, which finally asks the window to
 * present the prize. The blinking flag stays set until then, so a repeated call cannot start a
 * second blink and present twice.
 */
#include "game/ui/luck_draw_item.h"

#include "engine/ui/graphic.h"
#include "game/core/game_utility.h"
#include "game/core/weapon_item.h"
#include "game/ui/luck_draw_plane.h"

namespace korvadine {

void LuckDrawItem::Awake() {
  if (engine::Transform* frame = GameUtility::FindDeepChild(&gameObject(), kSelectedFrameName)) {
    _selectedImg = &frame->gameObject();
  }
}

bool LuckDrawItem::IsEligible() const {
  // A weapon slot with no weapon set can still be won; the window pays it out in coins.
  return !(giftType == SignInGiftType::Gun && _rewardWeaponItem && _rewardWeaponItem->owned);
}

bool LuckDrawItem::IsSelected() const { return _selectedImg && _selectedImg->activeSelf(); }

void LuckDrawItem::Paint(bool isSelected) {
  if (engine::GameObject* frame = _selectedImg.get(); frame && frame->activeSelf() != isSelected) {
    frame->SetActive(isSelected);
  }
  if (auto* background = gameObject().GetComponent<engine::ui::Image>()) {
    background->color = isSelected ? _selectedColor : _normalColor;
  }
}

void LuckDrawItem::SetIsSelected(bool isSelected, bool isResult, bool isPlayAudio) {
  Paint(isSelected);
  if (isSelected && isPlayAudio) {
    if (LuckDrawPlane* window = LuckDrawPlane::instance.get()) window->PlayLuckDrawAudioSources(false);
  }
  if (isResult && !_isLuckDrawReslutChoose) {
    _isLuckDrawReslutChoose = true;
    _blingBlingTimes = kBlinkSteps;
    StartCoroutine(BlingBling());
  }
}

engine::Routine LuckDrawItem::BlingBling() {
  bool lit = true;
  while (_blingBlingTimes > 0) {
    co_await engine::Wait(kBlinkSeconds);
    --_blingBlingTimes;
    // True only after the first wait, so the success sound plays once per blink.
    if (_blingBlingTimes == kBlinkSteps - 1) {
      if (LuckDrawPlane* window = LuckDrawPlane::instance.get()) window->PlayLuckDrawAudioSources(true);
    }
    // Steps 1 to 5 paint dark, lit, dark, lit, dark. The sixth paints nothing here and the slot is
    // lit after the loop, about 1.2 s after the blink began.
    if (_blingBlingTimes > 0) {
      lit = !lit;
      Paint(lit);
    }
  }
  _isLuckDrawReslutChoose = false;
  Paint(true);
  if (LuckDrawPlane* window = LuckDrawPlane::instance.get()) window->RecieveDayReward(giftType, rewardNum, true);
}

}  // namespace korvadine
