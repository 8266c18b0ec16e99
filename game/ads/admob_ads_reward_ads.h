#pragma once

#include <functional>

#include "engine/ref.h"
#include "game/ads/admob_ads_unit.h"

namespace korvadine {

// A fallback rewarded video on the network's one shared rewarded-video object.
class AdmobAds_RewardAds : public AdmobAdsUnit {
 public:
  static constexpr float kRequestTimeInterval = 30;
  AdmobAds_RewardAds();

  void RequestRewardBasedVideo();
  // The network object's own loaded state; arms the re-request timer when it has none.
  bool IsAdsLoaded() override;
  // Shows the loaded video; without one, answers false at once (before returning) and arms the
  // re-request timer. The reward answers true, a close or a failed show before it false; the
  // answer comes at most once, and never once `owner` is gone.
  void ShowAd(const engine::Component& owner, std::function<void(bool)> callBack);

  void Start() override;
  void OnDestroy() override;

 private:
  void Request() override { RequestRewardBasedVideo(); }
  void Answer(bool rewarded);

  engine::Ref<const engine::Component> _watchOwner;
  std::function<void(bool)> watchCallback;
};

}  // namespace korvadine
