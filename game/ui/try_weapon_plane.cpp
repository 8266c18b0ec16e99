/*
 * Offers a trial weapon for a rewarded video and hands it to the results window once the video
 * succeeds. SetTryWeaponIndex resets the panel for one weapon, a click starts the video, and
 * OnVideoEnded grants the trial and switches the widgets. _isTryWeapon links these steps: once
 * set, neither a click nor a late video result grants again until a weapon is offered anew.
 */
#include "game/ui/try_weapon_plane.h"

#include <string>

#include <fmt/format.h>

#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/ads/ad_iron_sources_manager.h"
#include "game/core/game_utility.h"
#include "game/core/weapon_item.h"
#include "game/core/weapon_manager.h"
#include "game/ui/event_trigger_listener.h"
#include "game/ui/settlement.h"

namespace korvadine {

void TryWeaponPlane::Awake() { LookUp(); }

void TryWeaponPlane::LookUp() {
  // Awake and the first outside call both come here; the flag keeps the click listener from being
  // added twice.
  if (_lookedUp) return;
  _lookedUp = true;
  _widgets.Bind(gameObject(), kWidgetNames);
  engine::GameObject* button = _widgets[kButtonWatchVideo];
  EventTriggerListener::OnClickAddListener(
      button ? button->GetComponent<engine::ui::Button>() : nullptr, *this, [this] { OnClickWatchAds(); }, true);
}

engine::GameObject* TryWeaponPlane::WidgetObject(Widget widget) {
  LookUp();
  return _widgets[widget];
}

void TryWeaponPlane::SetTryWeaponIndex(const WeaponItem* weapon, bool isNoUseWeapon) {
  if (!weapon) return;
  LookUp();
  Show(kTextGrenadeNum, false);
  Show(kTextCongratulations, false);
  _weaponItem = weapon;
  _isTryWeapon = false;
  if (engine::GameObject* icon = _widgets[kImageWeaponIcon]) {
    if (auto* image = icon->GetComponent<engine::ui::Image>()) image->sprite = weapon->whiteGunSprite;
  }
  if (engine::GameObject* name = _widgets[kTextWeaponName]) {
    if (auto* text = name->GetComponent<engine::ui::Text>()) text->text = weapon->Name();
  }
  // The icon shows at once only for a weapon already on trial; otherwise the button is shown and
  // the icon waits for the video.
  Show(kImageWeaponIcon, isNoUseWeapon);
  Show(kButtonWatchVideo, !isNoUseWeapon);
}

void TryWeaponPlane::OnClickWatchAds() {
  AdIronSourcesManager* ads = AdIronSourcesManager::instance.get();
  if (_isTryWeapon || !ads || !_weaponItem || !ads->IsRewardVideoLoaded()) return;
  ads->ShowRewardVideo(*this, [this](bool isSuccess) { OnVideoEnded(isSuccess); });
}

void TryWeaponPlane::OnVideoEnded(bool isSuccess) {
  Settlement* window = Settlement::instance.get();
  // Checked again here because the results window or the offer may have changed while the video
  // played.
  if (!isSuccess || _isTryWeapon || !_weaponItem || !window) return;
  window->TakeTryWeapon(*_weaponItem);
  _isTryWeapon = true;
  Show(kButtonWatchVideo, false);
  Show(kImageWeaponIcon, true);
  if (_weaponItem->Name() == WeaponManager::kGrenadeName) {
    Show(kTextGrenadeNum, true);
    if (engine::GameObject* count = _widgets[kTextGrenadeNum]) {
      if (auto* text = count->GetComponent<engine::ui::Text>())
        text->text = fmt::format("X{}", Settlement::kTryGrenadeNum);
    }
  }
  if (engine::GameObject* label = _widgets[kTextCongratulations]) {
    label->SetActive(true);
    engine::Transform& t = label->transform();
    t.SetLocalScale({kCongratulationsScale, kCongratulationsScale, kCongratulationsScale});
    // A tween still running would drive the same scale as the new one.
    if (_congratulationsTween) _congratulationsTween.Kill();
    // InOutBack overshoots at both ends: the label swells a little past 3, dips below 1 and then
    // settles there.
    _congratulationsTween = engine::ScaleTo(t, 1.0f, kCongratulationsSeconds).SetEase(engine::EaseType::InOutBack);
  }
}

}  // namespace korvadine
