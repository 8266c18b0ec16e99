#pragma once

#include <memory>

#include "game/ads/admob_ads_unit.h"
#include "services/ads/ad_network_sdk.h"

namespace korvadine {

// A fallback interstitial: requested when it first runs and again after each showing.
class AdmobAds_Interstitial : public AdmobAdsUnit {
 public:
  static constexpr float kRequestTimeInterval = 30;
  AdmobAds_Interstitial();

  // Refused while the re-request timer runs; otherwise a new interstitial replaces the old one.
  void RequestInterstitial();
  // Shows the loaded interstitial; without one, arms the re-request timer.
  void Show();

  void Start() override;
  void OnDestroy() override;

 private:
  void Request() override { RequestInterstitial(); }
  void Finished();

  std::shared_ptr<services::ads::InterstitialAd> _interstitial;
};

}  // namespace korvadine
