/*
 * Keeps one ad-network interstitial loaded for showing. Start makes the first request, and a close
 * or a failed show leads through Finished to the next one. A failed load is only logged; the retry
 * comes when someone asks for the ad and so arms the timer.
 */
#include "game/ads/admob_ads_interstitial.h"

#include "engine/runtime.h"
#include "game/core/build_settings.h"

namespace korvadine {

AdmobAds_Interstitial::AdmobAds_Interstitial() : AdmobAdsUnit(setting::kUnitInterstitial, kRequestTimeInterval) {}

void AdmobAds_Interstitial::Start() { RequestInterstitial(); }

void AdmobAds_Interstitial::RequestInterstitial() {
  // A pending timer will make this request itself. It clears its handle before calling here, so
  // its own request is let through.
  if (IsRequestTimerRunning()) return;
  if (_interstitial) _interstitial->Destroy();
  _interstitial = services::ads::AdNetworkSdk::Of(runtime()).CreateInterstitial(adUnitId);
  auto& ad = *_interstitial;
  ad.OnAdLoaded.Subscribe(*this, [this] { isLoaded = true; });
  ad.OnAdFailedToLoad.Subscribe(*this, [this](const std::string& message) {
    isLoaded = false;
    LogFailure("Interstitial HandleFailedToReceiveAd event received with message: ", message);
  });
  ad.OnAdOpening.Subscribe(*this, [this] { runtime().log().Info("fallback interstitial opened"); });
  ad.OnAdClosed.Subscribe(*this, [this] { Finished(); });
  // Used up as much as a closed one.
  ad.OnAdFailedToShow.Subscribe(*this, [this](const std::string& message) {
    LogFailure("Interstitial failed to show: ", message);
    Finished();
  });
  ad.OnAdLeavingApplication.Subscribe(*this,
                                      [this] { runtime().log().Info("fallback interstitial left the application"); });
  ad.LoadAd({});
}

void AdmobAds_Interstitial::Finished() {
  isLoaded = false;
  // Must come before the request, which would be refused while the timer still runs.
  StopRequestTimer();
  RequestInterstitial();
}

void AdmobAds_Interstitial::Show() {
  if (isLoaded && _interstitial) {
    _interstitial->Show();
    return;
  }
  ArmRequestTimer();
}

void AdmobAds_Interstitial::OnDestroy() {
  if (_interstitial) _interstitial->Destroy();
  _interstitial.reset();
}

}  // namespace korvadine
