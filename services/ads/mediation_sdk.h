#pragma once

#include <string>
#include <string_view>

#include "engine/system.h"
#include "services/ads/ad_event.h"
#include "services/ads/simulated_ad_network.h"

namespace engine {
class Runtime;
}

namespace services::ads {

// Why a load or a show did not happen, as the mediation SDK reports it.
struct AdError {
  int code = 0;
  std::string message;
};

enum class MediationBannerSize { Banner, Large, Rectangle, Smart };
enum class MediationBannerPosition { Top, Bottom };

// The mediation SDK: banner, interstitial and rewarded video over the simulated network. Every
// event reaches its subscribers in a scheduled call, never inside the call that caused it, and a
// subscriber whose owner is gone is skipped. Rewarded videos load by themselves once the SDK is
// initialised: after a no-fill it asks again every retrySeconds, after a show it asks for the next.
class MediationSdk : public engine::System {
 public:
  // Placement names the network records for this SDK's formats.
  static constexpr const char* kBannerPlacement = "DefaultBanner";
  static constexpr const char* kInterstitialPlacement = "DefaultInterstitial";
  static constexpr const char* kRewardedPlacement = "DefaultRewardedVideo";
  // Error codes of the events' AdError.
  static constexpr int kNoFill = 509;
  static constexpr int kNotInitialised = 508;
  static constexpr int kShowFailed = 520;

  explicit MediationSdk(engine::Runtime& runtime);
  static MediationSdk& Of(engine::Runtime& runtime);

  // Off: "rewarded" is left to the server and never raised here.
  void SetClientSideCallbacks(bool on) { clientSideCallbacks_ = on; }
  bool clientSideCallbacks() const { return clientSideCallbacks_; }
  // The device's advertising identifier.
  std::string GetAdvertiserId() const;
  // Logs what the integration lacks (here: whether it was initialised), nothing else.
  void ValidateIntegration();
  void SetUserId(std::string userId) { userId_ = std::move(userId); }
  const std::string& userId() const { return userId_; }
  // Throws std::invalid_argument for an empty key. Starts the rewarded-video loading; a second
  // call does nothing.
  void Init(std::string_view appKey);
  bool initialised() const { return !appKey_.empty(); }
  const std::string& appKey() const { return appKey_; }
  // The network holds its answers and events while the app is paused.
  void OnApplicationPause(bool paused);

  // ---- banner ----
  // Each call sends one request; the banner goes on screen when it loads unless hidden first.
  void LoadBanner(MediationBannerSize size, MediationBannerPosition position);
  void HideBanner();
  void DisplayBanner();
  void DestroyBanner();
  // A viewer's tap on the banner on screen: clicked, screen presented, left application, screen
  // dismissed (the viewer comes back).
  void TapBanner();
  bool bannerLoaded() const { return bannerLoaded_; }
  bool bannerOnScreen() const { return bannerLoaded_ && !bannerHidden_; }
  MediationBannerSize bannerSize() const { return bannerSize_; }
  MediationBannerPosition bannerPosition() const { return bannerPosition_; }

  // ---- interstitial ----
  // Each call sends one request; ready once one fills.
  void LoadInterstitial();
  bool IsInterstitialReady() const { return interstitialReady_; }
  // Shows the ready interstitial (which is then used up); without one, raises show failed.
  void ShowInterstitial();

  // ---- rewarded video ----
  bool IsRewardedVideoAvailable() const { return rewardedAvailable_; }
  // Shows the available video (used up at once); without one, raises show failed.
  void ShowRewardedVideo();

  struct BannerEvents {
    AdEvent<> loaded;
    AdEvent<AdError> loadFailed;
    AdEvent<> clicked;
    AdEvent<> screenPresented;
    AdEvent<> screenDismissed;
    AdEvent<> leftApplication;
  };
  struct InterstitialEvents {
    AdEvent<> ready;
    AdEvent<AdError> loadFailed;
    AdEvent<> clicked;
    AdEvent<> opened;
    AdEvent<> showSucceeded;
    AdEvent<AdError> showFailed;
    AdEvent<> closed;
  };
  struct RewardedEvents {
    AdEvent<> opened;
    AdEvent<bool> availabilityChanged;
    AdEvent<> started;
    AdEvent<> ended;
    AdEvent<> clicked;
    AdEvent<std::string> rewarded;  // the placement
    AdEvent<> closed;
    AdEvent<AdError> showFailed;
  };
  BannerEvents bannerEvents;
  InterstitialEvents interstitialEvents;
  RewardedEvents rewardedEvents;

 private:
  template <class... Args, class... Values>
  void Raise(AdFormat format, std::string_view name, double after, AdEvent<Args...>& event, Values... values);
  void RequestRewarded();
  void SetRewardedAvailable(bool available);
  AdPlacement Placement(AdFormat format) const;

  engine::Runtime& runtime_;
  SimulatedAdNetwork& network_;
  bool clientSideCallbacks_ = false;
  std::string userId_;
  std::string appKey_;
  bool bannerLoaded_ = false;
  bool bannerHidden_ = false;
  MediationBannerSize bannerSize_ = MediationBannerSize::Banner;
  MediationBannerPosition bannerPosition_ = MediationBannerPosition::Bottom;
  bool interstitialReady_ = false;
  bool rewardedAvailable_ = false;
  bool rewardedLoading_ = false;
};

}  // namespace services::ads
