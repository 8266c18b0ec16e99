/*
 * Runs a reward pop-up in two stages: Show puts the panel up with closing locked, and a tween that
 * ends in a callback unlocks it. Close refuses until that callback has run, so a tap during the
 * animation does nothing. Bind must come first, because the widgets are reached through the table
 * it fills.
 */
#include "game/ui/gift_popup.h"

#include <string>

#include <fmt/format.h>

#include "engine/ui/selectable.h"
#include "game/core/audio_manager.h"

namespace korvadine {

engine::ui::Button* GiftPopup::CloseButton() const { return _widgets.Get<engine::ui::Button>(kButtonCloseGift); }

void GiftPopup::Hide() {
  _isCanClosedRecievePlane = false;
  _widgets.Show(kRecieveReward, false);
  _widgets.Show(kShanxian1, false);
}

bool GiftPopup::IsShown() const {
  const engine::GameObject* panel = _widgets[kRecieveReward];
  return panel && panel->activeSelf();
}

void GiftPopup::SetAmount(int num) const { _widgets.SetText(kTextRecievedNum, fmt::format("X{}", num)); }

void GiftPopup::Show(engine::Component& owner, SignInGiftType kind, int num, std::string_view name) {
  _isCanClosedRecievePlane = false;
  _widgets.Show(kTextClose, false);
  _widgets.Show(kShanxian1, false);
  _widgets.Show(kRecieveReward, true);
  _widgets.Show(kImageCoinImg, kind == SignInGiftType::Coin);
  _widgets.Show(kImageMedicalImg, kind == SignInGiftType::MedicalBag);
  if (kind == SignInGiftType::Gun) {
    _widgets.SetText(kTextRecievedNum, std::string(name));
  } else {
    SetAmount(num);
  }

  // Closing is unlocked only here, either when the tween ends or at once when there is no object
  // to animate.
  auto grown = [this, kind] {
    _isCanClosedRecievePlane = true;
    _widgets.Show(kTextClose, true);
    _widgets.Show(kShanxian1, true);
    if (kind == SignInGiftType::Coin) {
      if (AudioManager* audio = AudioManager::instance.get()) audio->PlayEffect(SoundType::Sound_GetCoin);
    }
  };
  engine::GameObject* animated = _widgets[kDoAnimation];
  // A tween from an earlier Show still carries its callback and could unlock this pop-up too
  // early.
  if (_tween) _tween.Kill();
  if (!animated) {
    grown();
    return;
  }
  engine::Transform& t = animated->transform();
  // Grows from 0 to 1.3 in 0.3 s and settles to 1 in 0.06 s, so closing opens after about 0.36 s.
  t.SetLocalScale({0, 0, 0});
  _tween = engine::Sequence::Create()
               .Append(engine::ScaleTo(t, kOvershootScale, kGrowSeconds).SetEase(engine::EaseType::Linear))
               .Append(engine::ScaleTo(t, 1.0f, kSettleSeconds).SetEase(engine::EaseType::Linear))
               .AppendCallback(grown);
  _tween.SetLink(&owner);
}

bool GiftPopup::Close() {
  if (!_isCanClosedRecievePlane || !IsShown()) return false;
  // Cleared so that a second tap returns false and the caller's follow-up runs once.
  _isCanClosedRecievePlane = false;
  _widgets.Show(kRecieveReward, false);
  return true;
}

}  // namespace korvadine
