/*
 * Offers banners, interstitials and rewarded video as a mediation SDK over SimulatedAdNetwork.
 * Flags for each format change at once in the calls and request callbacks, while events go out
 * through Raise as deliveries scheduled on the network. Banners and interstitials load when the
 * game asks; rewarded video loads by itself from Init on, tries again after no fill and asks for
 * the next one after each show. Callbacks capture `this`, so this object has to outlive its
 * pending deliveries.
 */
#include "services/ads/mediation_sdk.h"

#include <stdexcept>
#include <tuple>

#include "engine/runtime.h"

namespace services::ads {

MediationSdk::MediationSdk(engine::Runtime& runtime) : runtime_(runtime), network_(SimulatedAdNetwork::Of(runtime)) {}

MediationSdk& MediationSdk::Of(engine::Runtime& runtime) { return runtime.GetOrCreate<MediationSdk>(); }

AdPlacement MediationSdk::Placement(AdFormat format) const {
  switch (format) {
    case AdFormat::Banner: return {AdSource::Mediation, format, kBannerPlacement};
    case AdFormat::Interstitial: return {AdSource::Mediation, format, kInterstitialPlacement};
    // Rewarded leaves the switch for the final return, which also gives a value outside the enum a
    // result.
    case AdFormat::Rewarded: break;
  }
  return {AdSource::Mediation, AdFormat::Rewarded, kRewardedPlacement};
}

// Delivers one event later. The event is captured by reference, but the values are moved into a
// tuple because the caller's arguments are gone by then; std::apply spreads them out again as the
// event's arguments.
template <class... Args, class... Values>
void MediationSdk::Raise(AdFormat format, std::string_view name, double after, AdEvent<Args...>& event,
                         Values... values) {
  network_.Deliver(Placement(format), name, after, [&event, values = std::make_tuple(std::move(values)...)] {
    std::apply([&](const auto&... v) { detail::EventRaiser::Raise(event, v...); }, values);
  });
}

std::string MediationSdk::GetAdvertiserId() const { return runtime_.device().facts().advertisingId; }

void MediationSdk::ValidateIntegration() {
  runtime_.log().Infof("Mediation integration: {}, client-side reward callbacks {}",
                       initialised() ? "initialised" : "not initialised yet", clientSideCallbacks_ ? "on" : "off");
}

void MediationSdk::Init(std::string_view appKey) {
  // Checked before the repeat test, so an empty key throws even on a second call.
  if (appKey.empty()) throw std::invalid_argument("MediationSdk::Init: the application key is empty");
  // A repeated Init keeps the first key and starts no further rewarded request.
  if (initialised()) return;
  appKey_ = std::string(appKey);
  RequestRewarded();
}

void MediationSdk::OnApplicationPause(bool paused) { network_.SetPaused(paused); }

// ---- banner ----

void MediationSdk::LoadBanner(MediationBannerSize size, MediationBannerPosition position) {
  if (!initialised()) {
    Raise(AdFormat::Banner, "load failed", 0, bannerEvents.loadFailed,
          AdError{kNotInitialised, "Load banner called before init"});
    return;
  }
  bannerSize_ = size;
  bannerPosition_ = position;
  bannerHidden_ = false;  // a new banner goes on screen unless hidden before it loads
  network_.Request(Placement(AdFormat::Banner), [this](bool filled) {
    // No fill also clears a banner that had loaded before.
    bannerLoaded_ = filled;
    if (!filled) {
      Raise(AdFormat::Banner, "load failed", 0, bannerEvents.loadFailed, AdError{kNoFill, "No ads to show"});
      return;
    }
    // If the banner was hidden while loading, DisplayBanner records the showing later.
    if (!bannerHidden_) network_.RecordBannerShown(Placement(AdFormat::Banner));
    Raise(AdFormat::Banner, "loaded", 0, bannerEvents.loaded);
  });
}

void MediationSdk::HideBanner() { bannerHidden_ = true; }

void MediationSdk::DisplayBanner() {
  // Only a hidden banner gets past this, so repeated calls record one showing. If it is still
  // loading, the request callback records it instead.
  if (!bannerHidden_) return;
  bannerHidden_ = false;
  if (bannerLoaded_) network_.RecordBannerShown(Placement(AdFormat::Banner));
}

void MediationSdk::DestroyBanner() {
  bannerLoaded_ = false;
  // With the hidden flag cleared too, DisplayBanner does nothing until HideBanner is called again.
  bannerHidden_ = false;
}

void MediationSdk::TapBanner() {
  if (!bannerOnScreen()) return;
  Raise(AdFormat::Banner, "clicked", 0, bannerEvents.clicked);
  Raise(AdFormat::Banner, "screen presented", 0, bannerEvents.screenPresented);
  Raise(AdFormat::Banner, "left application", 0, bannerEvents.leftApplication);
  Raise(AdFormat::Banner, "screen dismissed", 0, bannerEvents.screenDismissed);
}

// ---- interstitial ----

void MediationSdk::LoadInterstitial() {
  if (!initialised()) {
    Raise(AdFormat::Interstitial, "load failed", 0, interstitialEvents.loadFailed,
          AdError{kNotInitialised, "Load interstitial called before init"});
    return;
  }
  network_.Request(Placement(AdFormat::Interstitial), [this](bool filled) {
    // Unlike the banner, no fill leaves the ready flag alone, so an interstitial that was ready
    // earlier can still be shown.
    if (!filled) {
      Raise(AdFormat::Interstitial, "load failed", 0, interstitialEvents.loadFailed,
            AdError{kNoFill, "No ads to show"});
      return;
    }
    interstitialReady_ = true;
    Raise(AdFormat::Interstitial, "ready", 0, interstitialEvents.ready);
  });
}

void MediationSdk::ShowInterstitial() {
  if (!interstitialReady_) {
    Raise(AdFormat::Interstitial, "show failed", 0, interstitialEvents.showFailed, AdError{kNoFill, "No ads to show"});
    return;
  }
  // Cleared before the plan is known, so a failed show also needs a new LoadInterstitial.
  interstitialReady_ = false;
  const auto plan = network_.Show(Placement(AdFormat::Interstitial));
  if (plan.ending == ViewerEnding::Fail) {
    Raise(AdFormat::Interstitial, "show failed", 0, interstitialEvents.showFailed, AdError{kShowFailed, "Show failed"});
    return;
  }
  Raise(AdFormat::Interstitial, "opened", 0, interstitialEvents.opened);
  Raise(AdFormat::Interstitial, "show succeeded", 0, interstitialEvents.showSucceeded);
  Raise(AdFormat::Interstitial, "closed", network_.settings().showSeconds, interstitialEvents.closed);
}

// ---- rewarded video ----

void MediationSdk::RequestRewarded() {
  // Allows one request or one waiting video at a time, so Init, the retry and the end of a show
  // can all call this without checking first.
  if (rewardedLoading_ || rewardedAvailable_) return;
  rewardedLoading_ = true;
  network_.Request(Placement(AdFormat::Rewarded), [this](bool filled) {
    // Cleared before the outcome is handled; otherwise the retry would return at the guard above
    // and loading would stop for good.
    rewardedLoading_ = false;
    if (filled) {
      SetRewardedAvailable(true);
      return;
    }
    // The SDK's own retry: an unnamed network timer, so it holds while the app is paused too.
    network_.Deliver(Placement(AdFormat::Rewarded), {}, network_.settings().retrySeconds,
                     [this] { RequestRewarded(); });
  });
}

void MediationSdk::SetRewardedAvailable(bool available) {
  // Only a change is announced, so setting the same value again raises no event.
  if (available == rewardedAvailable_) return;
  rewardedAvailable_ = available;
  Raise(AdFormat::Rewarded, "availability changed", 0, rewardedEvents.availabilityChanged, available);
}

void MediationSdk::ShowRewardedVideo() {
  if (!rewardedAvailable_) {
    Raise(AdFormat::Rewarded, "show failed", 0, rewardedEvents.showFailed, AdError{kNoFill, "No ads to show"});
    return;
  }
  const auto plan = network_.Show(Placement(AdFormat::Rewarded));
  // Read before the ending is examined because the request for the next video waits this long
  // after a failed show too.
  const double end = network_.settings().showSeconds;
  if (plan.ending == ViewerEnding::Fail) {
    Raise(AdFormat::Rewarded, "show failed", 0, rewardedEvents.showFailed, AdError{kShowFailed, "Show failed"});
    SetRewardedAvailable(false);
  } else {
    Raise(AdFormat::Rewarded, "opened", 0, rewardedEvents.opened);
    // Has to be false by the time the delayed RequestRewarded at the end runs, or its guard would
    // return and no next video would load.
    SetRewardedAvailable(false);
    Raise(AdFormat::Rewarded, "started", 0, rewardedEvents.started);
    // The reward needs both a full watch and client-side callbacks, while "ended" needs only the
    // watch. With showSeconds at 5, callbacks on and rewardedFirst false, a watched video posts
    // "ended", "closed" and "rewarded" in that order, all with a delay of 5.
    const bool pays = plan.ending == ViewerEnding::Watch && clientSideCallbacks_;
    if (plan.ending == ViewerEnding::Watch) Raise(AdFormat::Rewarded, "ended", end, rewardedEvents.ended);
    if (pays && plan.rewardedFirst) {
      Raise(AdFormat::Rewarded, "rewarded", end, rewardedEvents.rewarded, std::string(kRewardedPlacement));
    }
    Raise(AdFormat::Rewarded, "closed", end, rewardedEvents.closed);
    if (pays && !plan.rewardedFirst) {
      Raise(AdFormat::Rewarded, "rewarded", end, rewardedEvents.rewarded, std::string(kRewardedPlacement));
    }
  }
  // The next video is asked for once this one is gone from the screen.
  network_.Deliver(Placement(AdFormat::Rewarded), {}, end, [this] { RequestRewarded(); });
}

}  // namespace services::ads
