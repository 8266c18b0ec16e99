/*
 * Plays rewarded videos through the network's single shared video object. Because that object is
 * not rebuilt for each request, Start subscribes the handlers once and later requests only load
 * into it. ShowAd stores the continuation with its owner, and the reward, close or failed-show
 * event answers it through Answer.
 */
#include "game/ads/admob_ads_reward_ads.h"

#include <utility>

#include "engine/runtime.h"
#include "game/core/build_settings.h"
#include "services/ads/ad_network_sdk.h"

namespace korvadine {

namespace {
services::ads::RewardBasedVideoAd& Video(engine::Runtime& rt) {
  return services::ads::AdNetworkSdk::Of(rt).RewardBasedVideo();
}
}  // namespace

AdmobAds_RewardAds::AdmobAds_RewardAds() : AdmobAdsUnit(setting::kUnitRewardAds, kRequestTimeInterval) {}

void AdmobAds_RewardAds::Start() {
  auto& video = Video(runtime());
  video.OnAdLoaded.Subscribe(*this, [this] {
    isLoaded = true;
    // A timer armed while this load was under way would otherwise send a needless second request.
    StopRequestTimer();
  });
  video.OnAdFailedToLoad.Subscribe(*this, [this](const std::string& message) {
    isLoaded = false;
    LogFailure("RewardBasedVideo HandleFailedToReceiveAd event received with message: ", message);
  });
  video.OnAdOpening.Subscribe(*this, [this] { runtime().log().Info("fallback rewarded video opened"); });
  video.OnAdStarted.Subscribe(*this, [this] { runtime().log().Info("fallback rewarded video started"); });
  video.OnAdRewarded.Subscribe(*this, [this](const services::ads::Reward&) {
    isLoaded = false;
    // Answered before the timer is stopped, so a timer armed by the continuation is cancelled too
    // and the request below is the only one.
    Answer(true);
    StopRequestTimer();
    RequestRewardBasedVideo();
  });
  // After a reward this finds the continuation already taken. A close sends no request; the next
  // IsAdsLoaded or ShowAd that finds no video arms the timer.
  video.OnAdClosed.Subscribe(*this, [this] {
    isLoaded = false;
    Answer(false);
  });
  video.OnAdFailedToShow.Subscribe(*this, [this](const std::string& message) {
    isLoaded = false;
    LogFailure("RewardBasedVideo failed to show: ", message);
    Answer(false);
  });
  video.OnAdLeavingApplication.Subscribe(
      *this, [this] { runtime().log().Info("fallback rewarded video left the application"); });
  RequestRewardBasedVideo();
}

void AdmobAds_RewardAds::RequestRewardBasedVideo() { Video(runtime()).LoadAd({}, adUnitId); }

bool AdmobAds_RewardAds::IsAdsLoaded() {
  const bool loaded = Video(runtime()).IsLoaded();
  if (!loaded) ArmRequestTimer();
  return loaded;
}

void AdmobAds_RewardAds::ShowAd(const engine::Component& owner, std::function<void(bool)> callBack) {
  auto& video = Video(runtime());
  if (!video.IsLoaded()) {
    ArmRequestTimer();
    if (callBack) callBack(false);
    return;
  }
  // Stored before Show, so an event raised during the call can already be answered.
  _watchOwner = &owner;
  watchCallback = std::move(callBack);
  video.Show();
}

void AdmobAds_RewardAds::Answer(bool rewarded) {
  // Cleared before it runs: the continuation may start the next video.
  auto callBack = std::exchange(watchCallback, nullptr);
  // A continuation whose owner is gone is discarded, not run.
  const bool ownerThere = static_cast<bool>(std::exchange(_watchOwner, nullptr));
  if (callBack && ownerThere) callBack(rewarded);
}

void AdmobAds_RewardAds::OnDestroy() {
  watchCallback = nullptr;
  _watchOwner.reset();
}

}  // namespace korvadine
