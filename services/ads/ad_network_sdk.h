#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/system.h"
#include "services/ads/ad_event.h"
#include "services/ads/simulated_ad_network.h"

namespace engine {
class Runtime;
}

namespace services::ads {

enum class AdSize { Banner, MediumRectangle, AdaptiveFullWidth };
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
// A default request: no targeting.
struct AdRequest {};
struct Reward {
  std::string type;
  double amount = 0;
};

namespace detail {
// What the ad objects of the ad-network SDK share: the network, and the name of their unit.
class NetworkAd {
 protected:
  NetworkAd(SimulatedAdNetwork& network, AdFormat format, std::string unitId)
      : network_(network), placement_{AdSource::Network, format, std::move(unitId)} {}
  // Runs `deliver` through the network, and only while this object still exists.
  template <class Self>
  void Post(const std::shared_ptr<Self>& self, std::string_view event, double after,
            std::function<void(Self&)> deliver) {
    network_.Deliver(placement_, event, after, [weak = std::weak_ptr<Self>(self), deliver = std::move(deliver)] {
      if (auto alive = weak.lock(); alive && !alive->destroyed_) deliver(*alive);
    });
  }

  SimulatedAdNetwork& network_;
  AdPlacement placement_;
  bool destroyed_ = false;
};
}  // namespace detail

// A banner of one ad unit. Once loaded it is on screen where it was placed, unless hidden first.
class BannerView : public detail::NetworkAd, public std::enable_shared_from_this<BannerView> {
 public:
  BannerView(SimulatedAdNetwork& network, std::string unitId, AdSize size, AdPosition position);

  // One request per call; loaded or failed to load (with the network's message) after the latency.
  void LoadAd(const AdRequest& request);
  void Show();
  void Hide();
  void SetPosition(AdPosition position) { position_ = position; }
  // Takes it off the screen for good; nothing it had pending is delivered.
  void Destroy();
  // A viewer's tap on the banner on screen: opened, left application, then closed on return.
  void Tap();

  const std::string& unitId() const { return placement_.unit; }
  AdSize size() const { return size_; }
  AdPosition position() const { return position_; }
  bool loaded() const { return loaded_; }
  bool onScreen() const { return loaded_ && !hidden_ && !destroyed_; }

  AdEvent<> OnAdLoaded;
  AdEvent<std::string> OnAdFailedToLoad;
  AdEvent<> OnAdOpening;
  AdEvent<> OnAdClosed;
  AdEvent<> OnAdLeavingApplication;

 private:
  AdSize size_;
  AdPosition position_;
  bool loaded_ = false;
  bool hidden_ = false;
};

// A full-screen interstitial of one ad unit, shown once per load.
class InterstitialAd : public detail::NetworkAd, public std::enable_shared_from_this<InterstitialAd> {
 public:
  InterstitialAd(SimulatedAdNetwork& network, std::string unitId);

  void LoadAd(const AdRequest& request);
  bool IsLoaded() const { return loaded_ && !destroyed_; }
  // Without a loaded ad nothing happens; a failed show raises OnAdFailedToShow.
  void Show();
  void Destroy() { destroyed_ = true; }
  const std::string& unitId() const { return placement_.unit; }

  AdEvent<> OnAdLoaded;
  AdEvent<std::string> OnAdFailedToLoad;
  AdEvent<> OnAdOpening;
  AdEvent<std::string> OnAdFailedToShow;
  AdEvent<> OnAdClosed;
  AdEvent<> OnAdLeavingApplication;

 private:
  bool loaded_ = false;
};

// The network's single rewarded-video object, loaded for one unit at a time.
class RewardBasedVideoAd : public detail::NetworkAd, public std::enable_shared_from_this<RewardBasedVideoAd> {
 public:
  explicit RewardBasedVideoAd(SimulatedAdNetwork& network);

  void LoadAd(const AdRequest& request, std::string unitId);
  bool IsLoaded() const { return loaded_; }
  // Without a loaded video nothing happens; a failed show raises OnAdFailedToShow.
  void Show();
  const std::string& unitId() const { return placement_.unit; }

  AdEvent<> OnAdLoaded;
  AdEvent<std::string> OnAdFailedToLoad;
  AdEvent<> OnAdOpening;
  AdEvent<> OnAdStarted;
  AdEvent<Reward> OnAdRewarded;
  AdEvent<> OnAdClosed;
  AdEvent<> OnAdLeavingApplication;
  AdEvent<std::string> OnAdFailedToShow;

 private:
  bool loaded_ = false;
};

// The ad-network SDK of the fallback units. Banner views and interstitials belong to whoever
// made them: once the last holder lets go (or calls Destroy) nothing of theirs is delivered.
class AdNetworkSdk : public engine::System {
 public:
  static constexpr const char* kNoFillMessage = "No fill";
  static constexpr const char* kShowFailedMessage = "Show failed";

  explicit AdNetworkSdk(engine::Runtime& runtime);
  static AdNetworkSdk& Of(engine::Runtime& runtime);

  std::shared_ptr<BannerView> CreateBannerView(std::string unitId, AdSize size, AdPosition position);
  std::shared_ptr<InterstitialAd> CreateInterstitial(std::string unitId);
  RewardBasedVideoAd& RewardBasedVideo() { return *rewarded_; }

 private:
  SimulatedAdNetwork& network_;
  std::shared_ptr<RewardBasedVideoAd> rewarded_;
};

}  // namespace services::ads
