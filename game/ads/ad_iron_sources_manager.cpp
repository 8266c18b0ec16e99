/*
 * Links the game's screens to the mediation SDK's rewarded video, interstitial and banner, and
 * passes calls for a second rectangle banner to the ad-network unit on the same object. Awake
 * publishes the instance and installs the reward-video adapter; Start sets the user id,
 * initialises the SDK, subscribes the handlers and begins loading. A show call stores the caller's
 * continuation with its owner, and a later SDK event takes both out and answers. Loads are spaced
 * by a flag and a delayed routine that raises it again; the routine's handle shows whether that
 * reset is still coming.
 */
#include "game/ads/ad_iron_sources_manager.h"

#include <memory>
#include <utility>

#include "engine/runtime.h"
#include "game/ads/admob_ads_banners.h"
#include "game/core/build_settings.h"
#include "game/core/reward_video.h"
#include "services/ads/mediation_sdk.h"

namespace korvadine {

using services::ads::AdError;
using services::ads::MediationSdk;

engine::Ref<AdIronSourcesManager> AdIronSourcesManager::instance;

namespace {

MediationSdk& Sdk(engine::Runtime& rt) { return MediationSdk::Of(rt); }

// The revival offer's way to the manager: answers only while the manager exists.
class ManagerRewardVideo final : public RewardVideo {
 public:
  explicit ManagerRewardVideo(AdIronSourcesManager& manager) : manager_(&manager) {}
  bool IsRewardVideoLoaded() override { return manager_ && manager_->IsRewardVideoLoaded(); }
  void ShowRewardVideo(const engine::Component& owner, std::function<void(bool)> callback) override {
    if (manager_) return manager_->ShowRewardVideo(owner, std::move(callback));
    // With the manager gone the caller still gets an answer, so it does not wait on a video that
    // cannot come.
    if (callback) callback(false);
  }

 private:
  engine::Ref<AdIronSourcesManager> manager_;
};

// Subscribes a handler that only logs.
template <class... Args>
void LogOnly(services::ads::AdEvent<Args...>& event, engine::Component& owner, const char* what) {
  // The text is kept as a bare pointer until the event fires, so pass a string literal, not the
  // buffer of a temporary.
  event.Subscribe(owner, [&owner, what](const Args&...) { owner.runtime().log().Infof("mediation: {}", what); });
}

}  // namespace

void AdIronSourcesManager::Awake() {
  instance = this;
  appKey = AdSetting(runtime(), setting::kAdsAppKey);
  runtime().device().display().fullScreen = true;
  runtime().DontDestroyOnLoad(&gameObject());
  RewardVideo::Install(std::make_unique<ManagerRewardVideo>(*this));
}

void AdIronSourcesManager::Start() {
  MediationSdk& sdk = Sdk(runtime());
  sdk.SetClientSideCallbacks(true);
  const std::string advertisingId = sdk.GetAdvertiserId();
  runtime().log().Info("advertising identifier read");
  sdk.ValidateIntegration();

  userId = advertisingId;
  sdk.SetUserId(userId);
  // The key is empty when its build setting could not be read. The SDK is then not initialised,
  // but the subscriptions and timers below are still set up.
  if (!appKey.empty()) sdk.Init(appKey);

  // A unit already on the object is reused, so its authored request interval holds; one is added
  // only when there is none.
  _admobAds_Banner_Banner = GetComponent<AdmobAds_Banner_Rectangle>();
  if (!_admobAds_Banner_Banner) _admobAds_Banner_Banner = gameObject().AddComponent<AdmobAds_Banner_Rectangle>();

  SubscribeInterstitialEvents();
  DelayTimeCallback(static_cast<float>(kFirstInterstitialSeconds), [this] { CheckInterstitial(); });
  SubscribeRewardedEvents();
  if (isNeedBanner) {
    SubscribeBannerEvents();
    LoadBanner();
  }
}

void AdIronSourcesManager::OnDestroy() {
  // Waiting continuations are dropped without an answer, which also releases whatever they
  // captured.
  InterstitialCallBack = nullptr;
  _interstitialOwner.reset();
  rewardVideoCallBack = nullptr;
  _rewardOwner.reset();
}

void AdIronSourcesManager::OnApplicationPause(bool paused) {
  // The SDK is told of both pause and resume; what follows is for resume alone.
  Sdk(runtime()).OnApplicationPause(paused);
  if (paused) return;
  runtime().time().SetTimeScale(1);
  StartCoroutine(ResumeOrientation());
}

engine::Routine AdIronSourcesManager::ResumeOrientation() {
  co_await engine::Wait(kResumeOrientationSeconds);
  auto& display = runtime().device().display();
  using engine::ScreenOrientation;
  if (display.orientation != ScreenOrientation::Portrait &&
      display.orientation != ScreenOrientation::PortraitUpsideDown) {
    co_return;
  }
  // Through portrait, so the front end turns the screen rather than keeping the device's hold.
  display.orientation = ScreenOrientation::Portrait;
  // Without a frame in between, the landscape assignment would overwrite portrait before anything
  // could act on it.
  co_await engine::NextFrame();
  display.orientation = ScreenOrientation::LandscapeLeft;
}

void AdIronSourcesManager::DelayTimeCallback(float time, std::function<void()> callback) {
  engine::Delay(*this, time, std::move(callback));
}

bool AdIronSourcesManager::IsRunning(engine::RoutineHandle handle) const {
  // A default handle stands for "no routine", so it is ruled out before the scheduler is asked.
  return handle.valid() && runtime().scheduler().IsRunning(handle);
}

// ---- rewarded video ----

void AdIronSourcesManager::SubscribeRewardedEvents() {
  auto& events = Sdk(runtime()).rewardedEvents;
  LogOnly(events.opened, *this, "rewarded video opened");
  LogOnly(events.availabilityChanged, *this, "rewarded video availability changed");
  LogOnly(events.started, *this, "rewarded video started");
  LogOnly(events.ended, *this, "rewarded video ended");
  LogOnly(events.clicked, *this, "rewarded video clicked");
  // Three events lead to one answer, and the first takes the continuation. When rewarded comes
  // before closed, the caller gets true and the close finds nothing left to call.
  events.rewarded.Subscribe(*this, [this](const std::string&) { AnswerRewardVideo(true); });
  events.closed.Subscribe(*this, [this] { AnswerRewardVideo(false); });
  events.showFailed.Subscribe(*this, [this](const AdError& error) {
    runtime().log().Warningf("mediation: rewarded video failed to show: {}", error.message);
    AnswerRewardVideo(false);
  });
}

bool AdIronSourcesManager::IsRewardVideoLoaded() { return Sdk(runtime()).IsRewardedVideoAvailable(); }

void AdIronSourcesManager::ShowRewardVideo(const engine::Component& owner, std::function<void(bool)> callBack) {
  // Answered at once, so never stored: a video still on screen keeps its own continuation.
  if (!IsRewardVideoLoaded()) {
    if (callBack) callBack(false);
    return;
  }
  // Stored before the show call, so that an event raised during that call already finds the
  // continuation and its owner.
  _rewardOwner = &owner;
  rewardVideoCallBack = std::move(callBack);
  Sdk(runtime()).ShowRewardedVideo();
}

void AdIronSourcesManager::AnswerRewardVideo(bool rewarded) {
  // Cleared before it runs: the continuation may show the next video.
  auto callBack = std::exchange(rewardVideoCallBack, nullptr);
  // The owner is taken out together with the continuation even when it is already gone, so neither
  // is left behind for the next video.
  const bool ownerThere = static_cast<bool>(std::exchange(_rewardOwner, nullptr));
  if (callBack && ownerThere) callBack(rewarded);
}

// ---- interstitial ----

void AdIronSourcesManager::SubscribeInterstitialEvents() {
  auto& events = Sdk(runtime()).interstitialEvents;
  LogOnly(events.ready, *this, "interstitial ready");
  // No retry is started here; the re-arm set by LoadInterstitial asks again when its wait is over.
  events.loadFailed.Subscribe(*this, [this](const AdError& error) {
    runtime().log().Warningf("mediation: interstitial failed to load: {}", error.message);
  });
  LogOnly(events.clicked, *this, "interstitial clicked");
  LogOnly(events.opened, *this, "interstitial opened");
  // The next load is asked for before the continuation runs. Usually the show event answers the
  // caller, and the later close then only checks for a load, since the continuation is already
  // cleared.
  auto finished = [this] {
    CheckInterstitial();
    AnswerInterstitial();
  };
  events.showSucceeded.Subscribe(*this, finished);
  events.showFailed.Subscribe(*this, [finished](const AdError&) { finished(); });
  events.closed.Subscribe(*this, finished);
}

// More than a query: a false answer has also asked for a load, which LoadInterstitial may hold
// back while its re-arm is pending.
bool AdIronSourcesManager::IsInterstitialReady() {
  if (Sdk(runtime()).IsInterstitialReady()) return true;
  LoadInterstitial();
  return false;
}

void AdIronSourcesManager::LoadInterstitial() {
  // A re-arm that died without running must not block requests for good.
  if (!isCanReloadInterstitial && !IsRunning(_interstitialLoadCoroutine)) isCanReloadInterstitial = true;
  // With an ad ready the flag stays up and no timer is armed, so the 30 s loop rests until the
  // next check finds none. For example, a load at 0 s that is ready by 30 s ends the loop there;
  // one still missing is requested again.
  if (!isCanReloadInterstitial || Sdk(runtime()).IsInterstitialReady()) return;
  isCanReloadInterstitial = false;
  Sdk(runtime()).LoadInterstitial();
  _interstitialLoadCoroutine = engine::Delay(*this, kReloadSeconds, [this] {
    // Cleared before the nested LoadInterstitial, which may store a new handle; clearing
    // afterwards would lose it.
    _interstitialLoadCoroutine = {};
    isCanReloadInterstitial = true;
    LoadInterstitial();
  });
}

void AdIronSourcesManager::ShowInterstitial(const engine::Component& owner, std::function<void()> callBack) {
  // The check itself starts the load when nothing is ready. A continuation answered here is never
  // stored, so one already waiting is left alone.
  if (!IsInterstitialReady()) {
    if (callBack) callBack();
    return;
  }
  _interstitialOwner = &owner;
  InterstitialCallBack = std::move(callBack);
  Sdk(runtime()).ShowInterstitial();
}

void AdIronSourcesManager::AnswerInterstitial() {
  auto callBack = std::exchange(InterstitialCallBack, nullptr);
  const bool ownerThere = static_cast<bool>(std::exchange(_interstitialOwner, nullptr));
  if (callBack && ownerThere) callBack();
}

// ---- the mediation banner ----

void AdIronSourcesManager::SubscribeBannerEvents() {
  auto& events = Sdk(runtime()).bannerEvents;
  events.loaded.Subscribe(*this, [this] {
    // This handler raises the flag that ShowBanner relies on, and hides the banner so that
    // DisplayBanner decides when it is seen.
    isBannerLoaded = true;
    Sdk(runtime()).HideBanner();
  });
  events.loadFailed.Subscribe(*this, [this](const AdError& error) {
    isBannerLoaded = false;
    runtime().log().Warningf("mediation: banner failed to load: {}", error.message);
  });
  LogOnly(events.clicked, *this, "banner clicked");
  LogOnly(events.screenPresented, *this, "banner screen presented");
  LogOnly(events.screenDismissed, *this, "banner screen dismissed");
  LogOnly(events.leftApplication, *this, "banner left the application");
}

void AdIronSourcesManager::LoadBanner() {
  // A re-arm that died without running must not block requests for good.
  if (!isCanReloadBanner && !IsRunning(_ironSourcesBannerLoadCoroutine)) isCanReloadBanner = true;
  // At most one request goes out per re-arm period: a call 10 s after the last request sends
  // nothing, while one after 30 s sends a new one.
  if (isCanReloadBanner) {
    isCanReloadBanner = false;
    MediationSdk& sdk = Sdk(runtime());
    sdk.LoadBanner(services::ads::MediationBannerSize::Rectangle, services::ads::MediationBannerPosition::Top);
    sdk.HideBanner();
  }
  if (IsRunning(_ironSourcesBannerLoadCoroutine)) return;
  // Unlike the interstitial's, this re-arm only raises the flag; the next request waits for
  // another LoadBanner call, such as the one in IsBannerLoaded.
  _ironSourcesBannerLoadCoroutine = engine::Delay(*this, kReloadSeconds, [this] {
    _ironSourcesBannerLoadCoroutine = {};
    isCanReloadBanner = true;
  });
}

bool AdIronSourcesManager::IsBannerLoaded() {
  if (isBannerLoaded) return true;
  LoadBanner();
  // Read again rather than assumed false, because a loaded event raised during the request would
  // have set it.
  return isBannerLoaded;
}

bool AdIronSourcesManager::ShowBanner() {
  // False tells the caller that nothing was shown. No load is started here; IsBannerLoaded does
  // that.
  if (!isBannerLoaded) return false;
  Sdk(runtime()).DisplayBanner();
  return true;
}

void AdIronSourcesManager::HideBanner() { Sdk(runtime()).HideBanner(); }

// ---- the fallback rectangle banner ----

bool AdIronSourcesManager::IsBanner_Banner_Ready() {
  // The unit is set in Start, so before then the answer is false and the show and hide calls below
  // do nothing.
  return _admobAds_Banner_Banner && _admobAds_Banner_Banner->IsAdsLoaded();
}

void AdIronSourcesManager::ShowBanner_Banner() {
  // Top replaces the centre position the unit was requested with. If the unit has no ad, the call
  // only arms its re-request timer.
  if (_admobAds_Banner_Banner) _admobAds_Banner_Banner->Show(services::ads::AdPosition::Top);
}

void AdIronSourcesManager::HideBanner_Banner() {
  if (_admobAds_Banner_Banner) _admobAds_Banner_Banner->Hide();
}

}  // namespace korvadine
