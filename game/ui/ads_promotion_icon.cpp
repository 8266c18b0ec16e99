/*
 * Rotates promoted apps through one menu icon. The icon's parts stay off until
 * PromotionGameManager supplies an entry; ChangeSprite then turns them on and starts a timer, and
 * Update fetches the next entry when it runs out. If no entry was available, the change event
 * triggers another attempt.
 */
#include "game/ui/ads_promotion_icon.h"

#include "engine/routine.h"
#include "engine/runtime.h"
#include "engine/tween/tween_animation.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/ads/promotion_game_manager.h"
#include "game/core/event_dispatcher.h"
#include "game/core/game_utility.h"
#include "game/core/store_links.h"
#include "game/ui/bling_gif.h"
#include "game/ui/event_trigger_listener.h"

namespace korvadine {

void AdsPromotionIcon::Awake() {
  _image = GetComponent<engine::ui::Image>();
  _button = GetComponent<engine::ui::Button>();
  _animation = GetComponent<engine::TweenAnimation>();
  if (engine::Transform* badge = GameUtility::FindDeepChild(&gameObject(), kBadgeName)) _badge = &badge->gameObject();
  // Nothing is visible or clickable until ChangeSprite has an entry to show.
  if (_image) _image->SetEnabled(false);
  if (_button) _button->SetEnabled(false);
  if (_animation) _animation->SetEnabled(false);
  if (_badge) _badge->SetActive(false);
  EventTriggerListener::OnClickAddListener(
      _button.get(), *this, [this] { OnClickIconBtn(); }, true);
}

void AdsPromotionIcon::OnEnable() {
  UpdateShowMessage();
  // The listener is removed in OnDisable, so a disabled icon does not react to the event.
  Events().AddEventListener(EventStringEnum::OnCommonRecommentedIconChanged, this, &AdsPromotionIcon::OnIconDownLoad);
}

void AdsPromotionIcon::OnDisable() {
  Events().RemoveEventListener(EventStringEnum::OnCommonRecommentedIconChanged, this,
                               &AdsPromotionIcon::OnIconDownLoad);
}

void AdsPromotionIcon::OnIconDownLoad() {
  // An entry already on show is left to finish its time.
  if (!_adsMessageItem) UpdateShowMessage();
}

void AdsPromotionIcon::UpdateShowMessage() {
  PromotionGameManager* promotion = PromotionGameManager::instance.get();
  _adsMessageItem = promotion ? promotion->GetIconAdsMessageItem() : std::nullopt;
  if (_adsMessageItem) ChangeSprite();
}

void AdsPromotionIcon::ChangeSprite() {
  if (!_adsMessageItem) return;
  if (_image) {
    // The image gets only a raw pointer, so _sprite has to own the sprite for as long as it is
    // shown. An entry without a texture reuses the previous sprite.
    if (_adsMessageItem->gameIconTexture) _sprite = GameUtility::TextureToSprite(*_adsMessageItem->gameIconTexture);
    _image->sprite = _sprite.get();
    _image->SetEnabled(true);
  }
  if (_badge) _badge->SetActive(true);
  if (_button) _button->SetEnabled(true);
  _isStartTiming = true;
  // Shown at time 100 with the default 15 seconds, the entry is replaced on the first frame after
  // 115.
  _nextUpdateTime = runtime().time().time() + _updateSpakeTime;
  if (_animation) {
    _animation->SetEnabled(true);
    // The small scale is set before the restart, so the animation begins from it.
    transform().SetLocalScale({kPopScale, kPopScale, kPopScale});
    _animation->DORestart();
  }
  engine::Delay(*this, kSparkleDelay, [] {
    // The instance is looked up when the delay ends, since it may have gone by then.
    if (BlingGif* sparkle = BlingGif::instance.get()) sparkle->BlingBling(true);
  });
}

void AdsPromotionIcon::Update() {
  if (!_isStartTiming || runtime().time().time() <= _nextUpdateTime) return;
  // Cleared before the lookup: only ChangeSprite sets it again, so without a next entry Update
  // stops asking on every frame.
  _isStartTiming = false;
  PromotionGameManager* promotion = PromotionGameManager::instance.get();
  std::optional<PromotionGameInfo> next = promotion ? promotion->GetIconAdsMessageItem() : std::nullopt;
  // With none left the icon keeps its last picture but stops rotating and opens nothing.
  _adsMessageItem = std::move(next);
  if (_adsMessageItem) ChangeSprite();
}

void AdsPromotionIcon::OnClickIconBtn() {
  if (!_adsMessageItem) return;
  const std::string& self = runtime().device().facts().packageId;
  StoreLinks::Open(StoreLinks::DetailsWithReferrer(_adsMessageItem->gamePackageId, self, "Common"));
}

}  // namespace korvadine
