#pragma once

#include <functional>
#include <string>

#include "engine/object.h"
#include "engine/ref.h"
#include "engine/routine.h"

namespace korvadine {

class AdmobAds_Banner_Rectangle;

// The one component every screen shows advertisements through: the mediation SDK's rewarded
// video, interstitial and rectangle banner, kept loaded in the background with 30 s re-arms, and
// the fallback rectangle banner of the ad-network SDK. Lives on the persistent object.
//
// Every continuation names the component it belongs to and never runs once that component is
// gone; each runs at most once.
class AdIronSourcesManager : public engine::Component {
 public:
  static engine::Ref<AdIronSourcesManager> instance;
  static constexpr double kReloadSeconds = 30;
  static constexpr double kFirstInterstitialSeconds = 2;

  // Read from the build settings when created.
  std::string appKey;
  // Replaced at start by the device's advertising identifier.
  std::string userId = "playfabId";
  bool isNeedBanner = true;

  bool isBannerLoaded = false;
  bool isCanReloadBanner = true;
  bool isCanReloadInterstitial = true;

  // ---- rewarded video ----
  // Shows the loaded video, or answers false at once (before returning) when none is loaded.
  // The first of rewarded (true), closed or show failed (false) answers; a new call that shows a
  // video replaces a continuation still waiting, one answered at once leaves it be.
  void ShowRewardVideo(const engine::Component& owner, std::function<void(bool)> callBack);
  // False when the SDK is missing.
  bool IsRewardVideoLoaded();

  // ---- interstitial ----
  // Shows the ready interstitial and continues on its first show succeeded, show failed or
  // closed; without one, continues at once (before returning) and starts a load.
  void ShowInterstitial(const engine::Component& owner, std::function<void()> callBack);
  // True when one is ready; otherwise starts a load and answers false.
  bool IsInterstitialReady();
  void LoadInterstitial();
  void CheckInterstitial() { IsInterstitialReady(); }

  // ---- the mediation rectangle banner, loaded hidden ----
  void LoadBanner();
  bool IsBannerLoaded();
  bool ShowBanner();
  void HideBanner();

  // ---- the fallback rectangle banner ----
  bool IsBanner_Banner_Ready();
  void ShowBanner_Banner();
  void HideBanner_Banner();

  // Runs `callback` after `time` seconds of game time, unless this component is gone first.
  void DelayTimeCallback(float time, std::function<void()> callback);

  void Awake() override;
  void Start() override;
  void OnApplicationPause(bool paused) override;
  void OnDestroy() override;

 private:
  static constexpr double kResumeOrientationSeconds = 1;

  void SubscribeInterstitialEvents();
  void SubscribeRewardedEvents();
  void SubscribeBannerEvents();
  // Runs and clears the stored continuation, unless its owner is gone.
  void AnswerInterstitial();
  void AnswerRewardVideo(bool rewarded);
  bool IsRunning(engine::RoutineHandle handle) const;
  engine::Routine ResumeOrientation();

  engine::Ref<AdmobAds_Banner_Rectangle> _admobAds_Banner_Banner;
  engine::RoutineHandle _ironSourcesBannerLoadCoroutine{};
  engine::RoutineHandle _interstitialLoadCoroutine{};
  // The stored continuations, each with its owner.
  engine::Ref<const engine::Component> _interstitialOwner;
  std::function<void()> InterstitialCallBack;
  engine::Ref<const engine::Component> _rewardOwner;
  std::function<void(bool)> rewardVideoCallBack;
};

}  // namespace korvadine
