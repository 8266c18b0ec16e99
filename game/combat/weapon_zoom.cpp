/*
 * Shows the sniper scope overlay with its recoil kick, and the button that toggles it. A click
 * goes through WeaponHandleControl to the kit's zoom activity, whose start and stop come back as
 * an event that WeaponZoom turns into the overlay's visibility. The button therefore never touches
 * the overlay itself. Both components listen for events only while enabled, and both report their
 * state to the game manager.
 */
#include "game/combat/weapon_zoom.h"

#include "engine/runtime.h"
#include "engine/tween/tween_animation.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/widget_tweens.h"
#include "game/combat/weapon_handle_control.h"
#include "game/core/boot_state.h"
#include "game/core/event_dispatcher.h"
#include "game/core/weapon_item.h"
#include "game/match/game_manager.h"
#include "kits/fpc/player_event_hub.h"

namespace korvadine {

namespace {

constexpr float kKickScaleY = 1.05f;
constexpr float kKickRise = 20;
constexpr double kKickHalf = 0.1;

engine::ui::Image* ImageOf(const engine::Transform* t) {
  // Accepts the null that a failed child lookup gives; the frame then stays empty and ShowOverlay
  // passes over it.
  return t ? t->gameObject().GetComponent<engine::ui::Image>() : nullptr;
}

}  // namespace

// ---- WeaponZoom ----

void WeaponZoom::Awake() {
  if (!_zoomImg) _zoomImg = GetComponent<engine::ui::Image>();
  // Paired by position with kFrameNames, so both must keep the same order.
  engine::Ref<engine::ui::Image>* frames[] = {&_leftFrameImg, &_rightFrameImg, &_topFrameImg, &_bottomFrameImg};
  for (int i = 0; i < 4; ++i) {
    if (!*frames[i]) *frames[i] = ImageOf(transform().Find(kFrameNames[i]));
  }
}

void WeaponZoom::OnEnable() {
  // A match started without the splash has no measured height: the device's stands in.
  const float height =
      BootState::RecordedScreenHeight().value_or(static_cast<float>(runtime().device().facts().screenHeight));
  if (_zoomImg) {
    // Twice as wide as high: a height of 1080 gives 2160 by 1080.
    if (auto* rect = _zoomImg->GetComponent<engine::ui::RectTransform>()) rect->sizeDelta = {2 * height, height};
  }
  Events().AddEventListener(EventStringEnum::OnAWMZoomSelected, this, &WeaponZoom::OnZoom);
  Events().AddEventListener(EventStringEnum::OnWeaponFired, this, &WeaponZoom::OnWeaponFired);
}

// Goes through OnZoom so that the flag, the game manager and the overlay start out in agreement.
void WeaponZoom::Start() { OnZoom(false); }

void WeaponZoom::OnDisable() {
  Events().RemoveEventListener(EventStringEnum::OnAWMZoomSelected, this, &WeaponZoom::OnZoom);
  Events().RemoveEventListener(EventStringEnum::OnWeaponFired, this, &WeaponZoom::OnWeaponFired);
  _doScaleY.Kill();
}

// Only a sniper weapon may show the overlay. For any other weapon the kit's zoom is asked to stop
// and the flag ends up false, even when isZoom is true. Without a control or a current weapon
// nothing changes.
void WeaponZoom::OnZoom(bool isZoom) {
  WeaponHandleControl* control = WeaponHandleControl::Instance.get();
  if (!control) return;
  const WeaponItem* weapon = control->GetCurrentWeaponItem();
  if (!weapon) return;
  const bool sniper = weapon->weaponType == WeaponType::Sniper;
  if (!sniper) {
    if (kits::PlayerEventHub* hub = control->VPEventHandle()) hub->Zoom.TryStop();
  }
  _isZooming = isZoom && sniper;
  if (GameManager* gm = GameManager::Instance.get()) gm->SetIsSniperZoom(_isZooming);
  // A kick cut short would leave the image raised.
  _doScaleY.Kill();
  if (_zoomImg) {
    _zoomImg->transform().SetLocalScale({1, 1, 1});
    if (auto* rect = _zoomImg->GetComponent<engine::ui::RectTransform>()) rect->anchoredPosition.y = 0;
  }
  ShowOverlay(_isZooming);
}

void WeaponZoom::ShowOverlay(bool show) {
  for (engine::ui::Image* image :
       {_zoomImg.get(), _leftFrameImg.get(), _rightFrameImg.get(), _topFrameImg.get(), _bottomFrameImg.get()}) {
    if (image) image->SetEnabled(show);
  }
}

void WeaponZoom::OnWeaponFired() {
  // A shot from the hip, or with the image hidden, gives no kick.
  if (_isZooming && _zoomImg && _zoomImg->isActiveAndEnabled()) DoAnimation();
}

void WeaponZoom::DoAnimation() {
  if (!_zoomImg) return;
  auto* rect = _zoomImg->GetComponent<engine::ui::RectTransform>();
  if (!rect) return;
  _doScaleY.Kill();
  engine::Transform& t = _zoomImg->transform();
  // The rest height is fixed at 0 and not read from the image, so a shot fired during a kick does
  // not leave the image a little higher each time.
  const engine::Vec2 rest{rect->anchoredPosition.x, 0};
  // Append starts a new stage and Join runs beside it: in the first 0.1 seconds the image
  // stretches to 1.05 and rises by 20 from rest, in the next 0.1 it returns, 0.2 seconds in all.
  _doScaleY = engine::Sequence::Create()
                  .Append(engine::ScaleYTo(t, kKickScaleY, kKickHalf))
                  .Join(engine::AnchorPosTo(*rect, {rest.x, kKickRise}, kKickHalf))
                  .Append(engine::AnchorPosTo(*rect, rest, kKickHalf))
                  .Join(engine::ScaleYTo(t, 1, kKickHalf));
  _doScaleY.SetLink(this);
}

// ---- WeaponZoomBtn ----

void WeaponZoomBtn::Awake() {
  if (!_doScale) _doScale = GetComponentInChildren<engine::TweenAnimation>(true);
  if (!_zoomImgIcon) _zoomImgIcon = GetComponent<engine::ui::Image>();
  if (!_zoomBtn) _zoomBtn = GetComponent<engine::ui::Button>();
  // Added in Awake and not in OnEnable, so switching the object off and on does not make one click
  // count twice.
  if (_zoomBtn) _zoomBtn->onClick.Add(*this, [this] { OnClikZoomBtn(); });
}

void WeaponZoomBtn::OnEnable() {
  // Hides the icon while no weapon name has been recorded. Once one has, the empty name does not
  // match it and the call changes nothing.
  ShowZoomBtn(false, "");
  Events().AddEventListener(EventStringEnum::OnAWMSelected, this, &WeaponZoomBtn::ShowZoomBtn);
}

void WeaponZoomBtn::OnDisable() {
  Events().RemoveEventListener(EventStringEnum::OnAWMSelected, this, &WeaponZoomBtn::ShowZoomBtn);
  StopCoroutine(_playLater);
}

void WeaponZoomBtn::ShowZoomBtn(bool isShow, const std::string& name) {
  if (isShow) {
    _usedName = name;
  } else if (!_usedName.empty() && name != _usedName) {
    return;
  }
  _isCanZoom = isShow;
  if (GameManager* gm = GameManager::Instance.get()) gm->SetIsSniper(isShow);
  if (_zoomImgIcon) _zoomImgIcon->SetEnabled(isShow);
  // Drops a restart still waiting from an earlier call, so a hidden button does not animate and a
  // repeated show animates once.
  StopCoroutine(_playLater);
  _playLater = {};
  if (isShow && isActiveAndEnabled()) {
    // The icon's animation restarts after twice animationDuration; an inactive button schedules
    // nothing.
    _playLater = engine::Delay(*this, 2.0 * animationDuration, [this] {
      if (_doScale) _doScale->DORestart();
    });
  }
}

void WeaponZoomBtn::OnClikZoomBtn() {
  // Sends a toggle and changes nothing here, since the overlay follows the kit's zoom event.
  if (_isCanZoom && WeaponHandleControl::Instance) WeaponHandleControl::Instance->OnAWMZoom();
}

}  // namespace korvadine
