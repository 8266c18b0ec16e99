/*
 * Cycles the sparkle's sprites on an image. The promotion event switches both the image and the
 * cycling on or off, and Update moves through the frames while it is on.
 */
#include "game/ui/bling_gif.h"

#include "engine/runtime.h"
#include "engine/ui/graphic.h"
#include "game/core/event_dispatcher.h"
#include "game/core/resource_manager.h"

namespace korvadine {

engine::Ref<BlingGif> BlingGif::instance;

std::vector<const engine::Sprite*> BlingGif::GetBlingBlingSprites() {
  return ResourceManager::GetInstance()->GetBlingBlingSprites();
}

void BlingGif::Awake() {
  instance = this;
  _image = GetComponent<engine::ui::Image>();
  _frames = GetBlingBlingSprites();
  if (_image) _image->SetEnabled(false);
}

void BlingGif::OnDestroy() {
  // A newer instance that has taken the slot stays registered.
  if (instance.get() == this) instance = nullptr;
}

void BlingGif::OnEnable() {
  _isDisable = false;
  Events().AddEventListener(EventStringEnum::OnPromotionAdsOn, this, &BlingGif::BlingBling);
}

void BlingGif::OnDisable() {
  _isDisable = true;
  Events().RemoveEventListener(EventStringEnum::OnPromotionAdsOn, this, &BlingGif::BlingBling);
}

void BlingGif::BlingBling(bool isLoadOk) {
  if (_image) _image->SetEnabled(isLoadOk);
  _isBlingBling = isLoadOk;
}

void BlingGif::Update() {
  if (!_isBlingBling || _frames.empty() || runtime().time().time() <= _nextChangeTime) return;
  if (_image) _image->sprite = _frames[_gifIndex];
  _gifIndex = (_gifIndex + 1) % _frames.size();
  // Timed from now, not from the missed due time, so a long frame delays the cycle but skips no
  // sprite.
  _nextChangeTime = runtime().time().time() + _eachWaitingTime;
}

}  // namespace korvadine
