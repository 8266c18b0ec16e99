/*
 * Runs the ad-network banners, whose two kinds differ only in the constants defined here. Each
 * request builds a fresh view, subscribes to its events and loads it hidden; the load events set
 * isLoaded, which Show checks. The unit id is read in Awake, so a request must come after it.
 */
#include "game/ads/admob_ads_banners.h"

#include "engine/runtime.h"
#include "game/core/build_settings.h"

namespace korvadine {

using services::ads::AdNetworkSdk;
using services::ads::AdPosition;
using services::ads::AdSize;

const AdmobBannerKind AdmobAds_Banner_Rectangle::kKind{
    setting::kUnitBannerRectangle, AdSize::AdaptiveFullWidth, AdPosition::Center, 30,
    "Banner_Rec HandleFailedToReceiveAd event received with message: "};
const AdmobBannerKind AdmobAds_Banner::kKind{setting::kUnitBanner, AdSize::Banner, AdPosition::Top, 8,
                                             "Banner HandleFailedToReceiveAd event received with message: "};

void AdmobBannerUnit::Start() { RequestBanner(); }

void AdmobBannerUnit::RequestBanner() {
  // The old view is destroyed first, so two banners of one unit never stand side by side.
  if (_bannerView) _bannerView->Destroy();
  _bannerView = AdNetworkSdk::Of(runtime()).CreateBannerView(adUnitId, _kind.size, _kind.position);
  auto& view = *_bannerView;
  // A banner is only ever shown by an explicit Show.
  view.OnAdLoaded.Subscribe(*this, [this] {
    isLoaded = true;
    if (_bannerView) _bannerView->Hide();
  });
  view.OnAdFailedToLoad.Subscribe(*this, [this](const std::string& message) {
    isLoaded = false;
    LogFailure(_kind.failedMessage, message);
  });
  view.OnAdOpening.Subscribe(*this, [this] { runtime().log().Info("fallback banner opened"); });
  view.OnAdClosed.Subscribe(*this, [this] { runtime().log().Info("fallback banner closed"); });
  view.OnAdLeavingApplication.Subscribe(*this,
                                        [this] { runtime().log().Info("fallback banner left the application"); });
  // Hidden before the load as well as in the loaded handler, so the banner stays out of sight
  // throughout.
  view.Hide();
  view.LoadAd({});
}

void AdmobBannerUnit::Show(AdPosition position) {
  if (_bannerView && isLoaded) {
    _bannerView->SetPosition(position);
    _bannerView->Show();
    return;
  }
  // The timer only requests a banner; the caller must call Show again once it has loaded.
  ArmRequestTimer();
}

void AdmobBannerUnit::Hide() {
  if (_bannerView) _bannerView->Hide();
}

void AdmobBannerUnit::OnDestroy() {
  if (_bannerView) _bannerView->Destroy();
  _bannerView.reset();
}

}  // namespace korvadine
