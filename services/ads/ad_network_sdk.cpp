/*
 * Acts as an ad network's SDK on top of SimulatedAdNetwork. A load becomes a Request whose
 * callback sets the loaded flag and posts the matching event; a show of a full-screen ad asks the
 * network for a plan and posts the events that plan leads to. Events go out through Post, which
 * holds the ad weakly. Interstitials and the rewarded video use up their loaded flag when shown,
 * so each show needs a fresh load.
 */
#include "services/ads/ad_network_sdk.h"

#include "engine/runtime.h"

namespace services::ads {

using detail::EventRaiser;

// ---- BannerView ----

BannerView::BannerView(SimulatedAdNetwork& network, std::string unitId, AdSize size, AdPosition position)
    : NetworkAd(network, AdFormat::Banner, std::move(unitId)), size_(size), position_(position) {}

void BannerView::LoadAd(const AdRequest&) {
  if (destroyed_) return;
  // The weak capture means a request in flight does not keep the banner alive, and a banner
  // dropped or destroyed meanwhile ignores the answer.
  network_.Request(placement_, [weak = weak_from_this()](bool filled) {
    auto self = weak.lock();
    if (!self || self->destroyed_) return;
    if (!filled) {
      // A failed reload also clears a banner that had loaded earlier, so onScreen() turns false.
      self->loaded_ = false;
      self->Post<BannerView>(self, "failed to load", 0, [](BannerView& b) {
        EventRaiser::Raise(b.OnAdFailedToLoad, std::string(AdNetworkSdk::kNoFillMessage));
      });
      return;
    }
    self->loaded_ = true;
    // A banner hidden while it was loading is not recorded here; Show() records it once it is
    // unhidden.
    if (!self->hidden_) self->network_.RecordBannerShown(self->placement_);
    self->Post<BannerView>(self, "loaded", 0, [](BannerView& b) { EventRaiser::Raise(b.OnAdLoaded); });
  });
}

void BannerView::Show() {
  // Only a hidden banner gets past this, so showing a visible one does not record it twice. If it
  // has not loaded yet, the load callback does the recording.
  if (destroyed_ || !hidden_) return;
  hidden_ = false;
  if (loaded_) network_.RecordBannerShown(placement_);
}

void BannerView::Hide() { hidden_ = true; }

void BannerView::Destroy() {
  destroyed_ = true;
  loaded_ = false;
}

void BannerView::Tap() {
  if (!onScreen()) return;
  // The banner must be owned by a shared_ptr, or this throws std::bad_weak_ptr.
  auto self = shared_from_this();
  Post<BannerView>(self, "opened", 0, [](BannerView& b) { EventRaiser::Raise(b.OnAdOpening); });
  Post<BannerView>(self, "left application", 0, [](BannerView& b) { EventRaiser::Raise(b.OnAdLeavingApplication); });
  Post<BannerView>(self, "closed", 0, [](BannerView& b) { EventRaiser::Raise(b.OnAdClosed); });
}

// ---- InterstitialAd ----

InterstitialAd::InterstitialAd(SimulatedAdNetwork& network, std::string unitId)
    : NetworkAd(network, AdFormat::Interstitial, std::move(unitId)) {}

void InterstitialAd::LoadAd(const AdRequest&) {
  if (destroyed_) return;
  network_.Request(placement_, [weak = weak_from_this()](bool filled) {
    auto self = weak.lock();
    if (!self || self->destroyed_) return;
    // No fill also drops an interstitial that was loaded before.
    self->loaded_ = filled;
    if (filled) {
      self->Post<InterstitialAd>(self, "loaded", 0, [](InterstitialAd& a) { EventRaiser::Raise(a.OnAdLoaded); });
    } else {
      self->Post<InterstitialAd>(self, "failed to load", 0, [](InterstitialAd& a) {
        EventRaiser::Raise(a.OnAdFailedToLoad, std::string(AdNetworkSdk::kNoFillMessage));
      });
    }
  });
}

void InterstitialAd::Show() {
  if (!IsLoaded()) return;
  // Cleared before the plan is known, so a show that fails uses up the ad as well and needs
  // another LoadAd.
  loaded_ = false;
  auto self = shared_from_this();
  const auto plan = network_.Show(placement_);
  if (plan.ending == ViewerEnding::Fail) {
    Post<InterstitialAd>(self, "failed to show", 0, [](InterstitialAd& a) {
      EventRaiser::Raise(a.OnAdFailedToShow, std::string(AdNetworkSdk::kShowFailedMessage));
    });
    return;
  }
  Post<InterstitialAd>(self, "opened", 0, [](InterstitialAd& a) { EventRaiser::Raise(a.OnAdOpening); });
  Post<InterstitialAd>(self, "closed", network_.settings().showSeconds,
                       [](InterstitialAd& a) { EventRaiser::Raise(a.OnAdClosed); });
}

// ---- RewardBasedVideoAd ----

RewardBasedVideoAd::RewardBasedVideoAd(SimulatedAdNetwork& network) : NetworkAd(network, AdFormat::Rewarded, {}) {}

void RewardBasedVideoAd::LoadAd(const AdRequest&, std::string unitId) {
  // One object serves all units, so unitId() names the new unit from here on, before the request
  // is answered.
  placement_.unit = std::move(unitId);
  network_.Request(placement_, [weak = weak_from_this()](bool filled) {
    auto self = weak.lock();
    // Only existence is checked here, since this class offers no Destroy.
    if (!self) return;
    self->loaded_ = filled;
    if (filled) {
      self->Post<RewardBasedVideoAd>(self, "loaded", 0,
                                     [](RewardBasedVideoAd& v) { EventRaiser::Raise(v.OnAdLoaded); });
    } else {
      self->Post<RewardBasedVideoAd>(self, "failed to load", 0, [](RewardBasedVideoAd& v) {
        EventRaiser::Raise(v.OnAdFailedToLoad, std::string(AdNetworkSdk::kNoFillMessage));
      });
    }
  });
}

void RewardBasedVideoAd::Show() {
  if (!loaded_) return;
  loaded_ = false;
  auto self = shared_from_this();
  const auto plan = network_.Show(placement_);
  if (plan.ending == ViewerEnding::Fail) {
    Post<RewardBasedVideoAd>(self, "failed to show", 0, [](RewardBasedVideoAd& v) {
      EventRaiser::Raise(v.OnAdFailedToShow, std::string(AdNetworkSdk::kShowFailedMessage));
    });
    return;
  }
  const double end = network_.settings().showSeconds;
  // Only Watch pays. An ending that is neither Watch nor Fail still opens, starts and closes, but
  // without a reward.
  const bool pays = plan.ending == ViewerEnding::Watch;
  const auto rewarded = [](RewardBasedVideoAd& v) { EventRaiser::Raise(v.OnAdRewarded, Reward{"coins", 1}); };
  Post<RewardBasedVideoAd>(self, "opened", 0, [](RewardBasedVideoAd& v) { EventRaiser::Raise(v.OnAdOpening); });
  Post<RewardBasedVideoAd>(self, "started", 0, [](RewardBasedVideoAd& v) { EventRaiser::Raise(v.OnAdStarted); });
  // The reward is posted either before or after "closed", both with the same delay, so a handler
  // must not take "closed" to mean that no reward will follow.
  if (pays && plan.rewardedFirst) Post<RewardBasedVideoAd>(self, "rewarded", end, rewarded);
  Post<RewardBasedVideoAd>(self, "closed", end, [](RewardBasedVideoAd& v) { EventRaiser::Raise(v.OnAdClosed); });
  if (pays && !plan.rewardedFirst) Post<RewardBasedVideoAd>(self, "rewarded", end, rewarded);
}

// ---- AdNetworkSdk ----

AdNetworkSdk::AdNetworkSdk(engine::Runtime& runtime)
    : network_(SimulatedAdNetwork::Of(runtime)), rewarded_(std::make_shared<RewardBasedVideoAd>(network_)) {}

AdNetworkSdk& AdNetworkSdk::Of(engine::Runtime& runtime) { return runtime.GetOrCreate<AdNetworkSdk>(); }

std::shared_ptr<BannerView> AdNetworkSdk::CreateBannerView(std::string unitId, AdSize size, AdPosition position) {
  // make_shared matters: weak_from_this() in LoadAd is empty for an object that no shared_ptr
  // owns, and the answer to its request would be dropped.
  return std::make_shared<BannerView>(network_, std::move(unitId), size, position);
}

std::shared_ptr<InterstitialAd> AdNetworkSdk::CreateInterstitial(std::string unitId) {
  return std::make_shared<InterstitialAd>(network_, std::move(unitId));
}

}  // namespace services::ads
