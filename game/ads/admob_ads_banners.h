#pragma once

#include <memory>
#include <string_view>

#include "game/ads/admob_ads_unit.h"
#include "services/ads/ad_network_sdk.h"

namespace korvadine {

// What tells one fallback banner unit from the other.
struct AdmobBannerKind {
  std::string_view unitSetting;
  services::ads::AdSize size;
  services::ads::AdPosition position;  // where it is placed at request
  float requestTimeInterval;
  std::string_view failedMessage;  // logged in front of the network's message
};

// A fallback banner: requested when it first runs, kept loaded and hidden, shown only when asked.
class AdmobBannerUnit : public AdmobAdsUnit {
 public:
  // A new banner view replaces the old one.
  void RequestBanner();
  // Moves the loaded banner to `position` and shows it; without one, arms the re-request timer.
  void Show(services::ads::AdPosition position);
  void Hide();

  void Start() override;
  void OnDestroy() override;

  // The current banner view, or null before the first request.
  const services::ads::BannerView* bannerView() const { return _bannerView.get(); }

 protected:
  explicit AdmobBannerUnit(const AdmobBannerKind& kind)
      : AdmobAdsUnit(kind.unitSetting, kind.requestTimeInterval), _kind(kind) {}

 private:
  void Request() override { RequestBanner(); }

  const AdmobBannerKind& _kind;
  std::shared_ptr<services::ads::BannerView> _bannerView;
};

// The ad manager's fallback banner: full width, placed at the centre.
class AdmobAds_Banner_Rectangle : public AdmobBannerUnit {
 public:
  static const AdmobBannerKind kKind;
  AdmobAds_Banner_Rectangle() : AdmobBannerUnit(kKind) {}
};

// The standard banner at the top of the screen.
class AdmobAds_Banner : public AdmobBannerUnit {
 public:
  static const AdmobBannerKind kKind;
  AdmobAds_Banner() : AdmobBannerUnit(kKind) {}
};

}  // namespace korvadine
