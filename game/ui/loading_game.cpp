/*
 * Covers the wait between two scenes: enabling the window shows at most one banner, and LoadScene
 * then drives the bar and holds the new scene back until the bar is full. Whether a banner is up
 * decides which of two pacing rules the loop follows, so OnEnable has to run before it. Disabling
 * the window hides both kinds of banner.
 */
#include "game/ui/loading_game.h"

#include <algorithm>

#include "engine/runtime.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/utf8.h"
#include "game/ads/ad_iron_sources_manager.h"
#include "game/core/audio_manager.h"
#include "game/core/game_const.h"
#include "game/core/game_utility.h"
#include "game/core/weapon_manager.h"

namespace korvadine {

void LoadingGame::Awake() {
  const engine::GameObject* self = &gameObject();
  _image_SliderContent = GameUtility::FindDeepChild<engine::ui::Image>(self, kWidgetNames[kImageSliderContent]);
  _image_BigBg = GameUtility::FindDeepChild<engine::ui::Image>(self, kWidgetNames[kImageBigImg]);
  _tipsTxt = GameUtility::FindDeepChild<engine::ui::Text>(self, kWidgetNames[kTextTips]);
}

void LoadingGame::OnEnable() {
  if (WeaponManager* weapons = WeaponManager::Instance.get()) weapons->CheckIsUnlockAllWeapon();

  // Without the ad manager no banner counts as loaded.
  AdIronSourcesManager* ads = AdIronSourcesManager::instance.get();
  _isBannerReady_IronSource_Rectangle = ads && ads->IsBannerLoaded();
  _isBanner_Ready = ads && ads->IsBanner_Banner_Ready();
  _isShowBanner = false;
  if (_isBannerReady_IronSource_Rectangle) {
    ads->ShowBanner();
    _isShowBanner = true;
  } else if (_isBanner_Ready) {
    ads->ShowBanner_Banner();
    _isShowBanner = true;
  }
  if (engine::ui::Image* bigBg = _image_BigBg.get()) bigBg->gameObject().SetActive(!_isShowBanner);

  if (engine::ui::Text* tips = _tipsTxt.get()) {
    const std::string tip = GameConst::GetInstance()->GetTipMessage();
    // The length is counted in characters, not bytes: a tip of 3 characters leaves the text empty,
    // one of 4 is shown after the prefix.
    tips->text = engine::ui::Utf8Length(tip) > kShortestTip ? std::string(kTipsPrefix) + tip : std::string();
  }
}

void LoadingGame::OnDisable() {
  if (AdIronSourcesManager* ads = AdIronSourcesManager::instance.get()) {
    ads->HideBanner();
    ads->HideBanner_Banner();
  }
}

void LoadingGame::SetBulletPosition(float asyncValue) {
  if (engine::ui::Image* bar = _image_SliderContent.get()) bar->SetFillAmount(asyncValue);
}

engine::Routine LoadingGame::LoadScene(std::string sceneName) {
  co_await engine::Wait(kStepDelay);
  engine::Runtime& rt = runtime();
  // Taken after the first delay, so the banner's minimum time runs from the start of the load, not
  // from when the window was enabled.
  _onEnableTime = rt.time().time();
  async = rt.LoadSceneAsync(sceneName);
  // While activation is held back the load stops at 0.9, which is why the loop waits for that
  // value and not for 1.
  async->allowSceneActivation = false;
  SetBulletPosition(0);
  while (true) {
    const float progress = async->progress();
    if (!_isShowBanner) {
      if (progress >= kLoadedProgress) break;
      SetBulletPosition(progress);
    } else {
      // The banner stays up for the minimum time: the bar eases towards the load's progress.
      const double elapsed = rt.time().time() - _onEnableTime;
      if (progress >= kLoadedProgress && elapsed >= _showRectangleBannerDelayTime) break;
      // With a minimum of 5 s, a load at 0.9 after 2 s has a share of 0.4 and fills the bar to
      // 0.36. The cap keeps a slower load from pushing the bar past its real progress.
      const double share = std::min(1.0, elapsed / _showRectangleBannerDelayTime);
      SetBulletPosition(progress * static_cast<float>(share));
    }
    co_await engine::EndOfFrame();
  }
  SetBulletPosition(1);
  if (AudioManager* audio = AudioManager::instance.get()) audio->StopPlayGameingMusic();
  // Leaves the full bar on screen for a moment before the scene switches.
  co_await engine::Wait(kStepDelay);
  async->allowSceneActivation = true;
}

}  // namespace korvadine
