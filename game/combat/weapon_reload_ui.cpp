/*
 * Runs the reload indicator as a chain of callbacks. StartAnimation divides the time and lights
 * the first segment; when a segment is lit, OnItemLit waits the gap and starts the next one, and
 * after the last it sends all segments outwards. Each segment owns its two tweens and puts itself
 * back after the move. ReviewAnimation must be called before the indicator can start again.
 */
#include "game/combat/weapon_reload_ui.h"

#include <algorithm>

#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widget_tweens.h"

namespace korvadine {

namespace {
constexpr engine::Color kUnlit{1, 1, 1, 0};
}

// ---- WeaponReloadUIItem ----

void WeaponReloadUIItem::Awake() {
  if (!_targetImg) _targetImg = GetComponent<engine::ui::Image>();
  if (!_targetRt) _targetRt = GetComponent<engine::ui::RectTransform>();
  // Taken before any tween has moved the segment, because both the fly-out target and the reset
  // are derived from it.
  if (_targetRt) _startingPosition = _targetRt->anchoredPosition;
}

void WeaponReloadUIItem::StartFadeAnimation(float fadeTime, float moveTime, std::function<void()> callback) {
  _doFadeTime = fadeTime;
  // Kept for StartDoMoveAnimation, which takes no time of its own.
  _doMoveTime = moveTime;
  _dofadeTweemer.Kill();
  if (!_targetImg) {
    // Reporting at once keeps the chain going past a segment that has no image.
    if (callback) callback();
    return;
  }
  _targetImg->color = kUnlit;
  _dofadeTweemer = engine::FadeTo(*_targetImg, 1, fadeTime).SetEase(engine::EaseType::Linear).SetLink(this);
  if (callback) _dofadeTweemer.OnComplete(std::move(callback));
}

void WeaponReloadUIItem::StartDoMoveAnimation() {
  _doMoveTweener.Kill();
  if (!_targetRt) return;
  // A segment resting at (10, -20) flies to (30, -60), away from the parent's anchor point; one
  // resting at (0, 0) stays put.
  _doMoveTweener = engine::AnchorPosTo(*_targetRt, 3.0f * _startingPosition, _doMoveTime)
                       .SetEase(engine::EaseType::Linear)
                       .SetLink(this)
                       .OnComplete([this] { ReviewAnimation(); });
}

void WeaponReloadUIItem::ReviewAnimation() {
  // Both tweens stop before the values are written, or a running one would overwrite the reset.
  _dofadeTweemer.Kill();
  _doMoveTweener.Kill();
  if (_targetImg) _targetImg->color = kUnlit;
  if (_targetRt) _targetRt->anchoredPosition = _startingPosition;
}

// ---- WeaponReloadUI ----

void WeaponReloadUI::Awake() {
  if (!_tartReloadUIParent) _tartReloadUIParent = &transform();
  std::vector<WeaponReloadUIItem*> items =
      _tartReloadUIParent->gameObject().GetComponentsInChildren<WeaponReloadUIItem>(true);
  // Stable, so segments sharing an index keep the order in which they were found.
  std::stable_sort(items.begin(), items.end(),
                   [](const WeaponReloadUIItem* a, const WeaponReloadUIItem* b) { return a->index < b->index; });
  _weaponReloadUIItemList.assign(items.begin(), items.end());
}

// The segments' tweens call back into this indicator: they must not outlive it.
void WeaponReloadUI::OnDestroy() {
  for (auto& item : _weaponReloadUIItemList) {
    if (item) item->ReviewAnimation();
  }
}

void WeaponReloadUI::StartAnimation(float totalTime) {
  // A second start would reset _fadeIndex while the first chain is still calling back.
  if (_isDoingAnimation) return;
  _isDoingAnimation = true;
  _fadeIndex = 0;
  _doAnimationTime = totalTime;
  _doMoveTime = kMoveTime;
  // Two thirds of the time left after the move light the segments, one third waits between them.
  const float share = (totalTime - kMoveTime) / kSteps;
  _doFadeTime = share * 2 / 3;
  _middleWaitTime = share / 3;
  ItemAnimationStart(0);
}

void WeaponReloadUI::ItemAnimationStart(int index) {
  if (index < 0 || index >= static_cast<int>(_weaponReloadUIItemList.size())) return;
  WeaponReloadUIItem* item = _weaponReloadUIItemList[static_cast<std::size_t>(index)].get();
  if (!item) return;
  // Holds a reference that is tested on use, since the segment's tween may finish after the
  // indicator is gone.
  item->StartFadeAnimation(_doFadeTime, _doMoveTime, [self = engine::Ref<WeaponReloadUI>(this)] {
    if (self) self->OnItemLit();
  });
}

void WeaponReloadUI::OnItemLit() {
  StopCoroutine(_gap);
  _gap = engine::Delay(*this, _middleWaitTime, [this] {
    _fadeIndex += 1;
    // With 3 segments the index goes 1, 2, 3, and at 3 the closing move starts.
    if (_fadeIndex < static_cast<int>(_weaponReloadUIItemList.size())) {
      ItemAnimationStart(_fadeIndex);
      return;
    }
    for (auto& item : _weaponReloadUIItemList) {
      if (item) item->StartDoMoveAnimation();
    }
  });
}

void WeaponReloadUI::ReviewAnimation() {
  // The gap is cancelled first; otherwise it would light another segment after the reset.
  StopCoroutine(_gap);
  _gap = {};
  for (auto& item : _weaponReloadUIItemList) {
    if (item) item->ReviewAnimation();
  }
  _isDoingAnimation = false;
}

}  // namespace korvadine
