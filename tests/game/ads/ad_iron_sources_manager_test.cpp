/*
 * Runs an ad manager on a scene object through simulated time and judges it by two things: the
 * simulated network's record of requests and shows, and the callbacks a waiting screen hears.
 * Tests create the manager and step two frames, because the SDK starts only once the manager first
 * runs, and then move the clock on so that loads can finish. Mediation requests and the rectangle
 * banner's direct network request are counted apart by their source. Tests that loop over cases
 * restart the runtime on each pass, so counts begin afresh and references taken in an earlier pass
 * must not be reused.
 */
#include "game/ads/ad_iron_sources_manager.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/ads/admob_ads_banners.h"
#include "game/core/reward_video.h"
#include "services/ads/ad_network_sdk.h"
#include "services/ads/mediation_sdk.h"
#include "tests/game/ads/ads_fixture.h"

namespace korvadine::test {
namespace {

using services::ads::AdFormat;
using services::ads::AdPosition;
using services::ads::AdSource;
using services::ads::MediationSdk;
using services::ads::NetworkSettings;
using services::ads::RewardOrder;
using services::ads::ViewerEnding;

class AdManagerTest : public AdsTest {
 protected:
  MediationSdk& sdk() { return MediationSdk::Of(rt()); }
  // Created (awake) on a scene object; it first runs in the next frame.
  AdIronSourcesManager& NewManager(bool preplacedBanner = false) {
    engine::GameObject* o = rt().CreateGameObject("AdManager");
    // Added before the manager, so that the manager finds a banner already there whenever it looks
    // for one.
    if (preplacedBanner) o->AddComponent<AdmobAds_Banner_Rectangle>();
    return *o->AddComponent<AdIronSourcesManager>();
  }
  Screen& NewScreen() { return *rt().CreateGameObject("Screen")->AddComponent<Screen>(); }
  std::size_t InterstitialRequests() { return Requests(AdFormat::Interstitial, AdSource::Mediation); }
  // Leaves out the rectangle banner, whose requests are recorded under the Network source with its
  // own unit.
  std::size_t BannerRequests() { return Requests(AdFormat::Banner, AdSource::Mediation); }
};

TEST_F(AdManagerTest, StartsTheSdkWithTheSettingsKeyAndKeepsEveryAdLoadedAndHidden) {
  for (bool preplaced : {false, true}) {
    SCOPED_TRACE(preplaced ? "fallback banner already on the object" : "fallback banner added");
    Start();
    AdIronSourcesManager& m = NewManager(preplaced);
    EXPECT_EQ(AdIronSourcesManager::instance.get(), &m);
    EXPECT_EQ(m.appKey, kAppKey);
    EXPECT_TRUE(rt().device().display().fullScreen);
    EXPECT_TRUE(m.gameObject().scene()->persistent());
    // The object is awake but no frame has run, so the key has been read while the SDK still
    // waits.
    EXPECT_FALSE(sdk().initialised()) << "only once it first runs";

    Frames(2);
    EXPECT_EQ(sdk().appKey(), kAppKey);
    EXPECT_EQ(sdk().userId(), kAdvertisingId);
    EXPECT_EQ(m.userId, kAdvertisingId);
    EXPECT_TRUE(sdk().clientSideCallbacks());
    // Holds on both passes: the manager adds a rectangle banner when there is none and reuses the
    // one it finds, so there are never two asking for the same unit.
    EXPECT_EQ(m.gameObject().GetComponents<AdmobAds_Banner_Rectangle>().size(), 1u);
    EXPECT_TRUE(Logged("advertising identifier read"));
    // The identifier goes to the SDK but must stay out of the log, so each recent line is searched
    // and not only the one that reports the reading.
    for (const auto& line : rt().log().recent()) {
      EXPECT_EQ(line.text.find(kAdvertisingId), std::string::npos) << line.text;
    }
    EXPECT_EQ(BannerRequests(), 1u);
    EXPECT_EQ(Requests(AdFormat::Banner, AdSource::Network, kRectangleUnit), 1u);

    // The first interstitial is asked for 2 s after the first run.
    rt().RunFor(1.9);
    EXPECT_EQ(InterstitialRequests(), 0u);
    // 1.9 + 0.2 = 2.1 s, so the 2 s mark is bracketed with 0.1 s to spare on either side for the
    // length of a frame.
    rt().RunFor(0.2);
    EXPECT_EQ(InterstitialRequests(), 1u);
    rt().RunFor(1);
    EXPECT_TRUE(m.IsInterstitialReady());
    EXPECT_TRUE(m.IsRewardVideoLoaded());
    EXPECT_TRUE(m.IsBannerLoaded());
    EXPECT_TRUE(m.IsBanner_Banner_Ready());
    EXPECT_FALSE(sdk().bannerOnScreen());
    // The query names no format and no source, so a show from either banner, the interstitial or
    // the video would be counted.
    EXPECT_EQ(network().Count({.kind = services::ads::RecordKind::Show}), 0u);
  }
}

TEST_F(AdManagerTest, BannersGoOnScreenOnlyWhenAScreenShowsThem) {
  AdIronSourcesManager& m = NewManager();
  Frames(2);
  rt().RunFor(1.5);
  auto* rectangle = m.GetComponent<AdmobAds_Banner_Rectangle>();
  // Stops the test here, since the view is dereferenced below and exists only after the unit's
  // first request.
  ASSERT_NE(rectangle->bannerView(), nullptr);

  EXPECT_TRUE(m.ShowBanner());
  EXPECT_TRUE(sdk().bannerOnScreen());
  m.HideBanner();
  EXPECT_FALSE(sdk().bannerOnScreen());

  m.ShowBanner_Banner();
  EXPECT_TRUE(rectangle->bannerView()->onScreen());
  EXPECT_EQ(rectangle->bannerView()->position(), AdPosition::Top);
  m.HideBanner_Banner();
  EXPECT_FALSE(rectangle->bannerView()->onScreen());
  // Shows filters by format alone, so the mediation banner and the rectangle add up here: 1 + 1 =
  // 2.
  EXPECT_EQ(Shows(AdFormat::Banner), 2u);
}

TEST_F(AdManagerTest, WithNothingFillingBannerAndInterstitialAreEachAskedForOncePer30Seconds) {
  StartWith({.fillRate = 0});
  AdIronSourcesManager& m = NewManager();
  Frames(2);
  // Asks at 0, 2.8, 5.6 and so on up to 25.2 s, all within 30 s of the first request, so ten
  // questions must not add a request. The clock then stands at 28 s, and the 2.5 s run below takes
  // it to 30.5 s.
  for (int i = 0; i < 10; ++i) {
    EXPECT_FALSE(m.IsBannerLoaded());
    rt().RunFor(2.8);
  }
  EXPECT_EQ(BannerRequests(), 1u);
  EXPECT_FALSE(m.ShowBanner());
  EXPECT_FALSE(m.IsBanner_Banner_Ready());
  rt().RunFor(2.5);  // past the 30 s re-arm
  EXPECT_FALSE(m.IsBannerLoaded());
  EXPECT_EQ(BannerRequests(), 2u);
  EXPECT_FALSE(sdk().bannerOnScreen());

  // Interstitials retry by themselves: at 2 s, then every 30 s.
  EXPECT_EQ(InterstitialRequests(), 1u);
  // Counted from the start: 30.5 + 2 = 32.5 s is past the retry at 32 s, 61.5 s is still short of
  // the next one at 62 s, and 62.5 s is past it.
  rt().RunFor(2);
  EXPECT_EQ(InterstitialRequests(), 2u);
  rt().RunFor(29);
  EXPECT_EQ(InterstitialRequests(), 2u);
  rt().RunFor(1);
  EXPECT_EQ(InterstitialRequests(), 3u);
}

TEST_F(AdManagerTest, WithNothingToShowEveryCallerIsAnsweredBeforeTheCallReturns) {
  StartWith({.fillRate = 0});
  AdIronSourcesManager& m = NewManager();
  Frames(2);
  Screen& screen = NewScreen();
  Heard heard;

  m.ShowRewardVideo(screen, heard.Reward());
  // No time has run since the call, so an answer put off to a later frame would leave this list
  // empty and fail.
  EXPECT_EQ(heard.rewards, std::vector<bool>{false});

  // Comes before the manager's own first check at 2 s, so the one request counted below was
  // started by this call.
  m.ShowInterstitial(screen, heard.Continue());
  EXPECT_EQ(heard.continued, 1);
  EXPECT_EQ(InterstitialRequests(), 1u) << "not ready: a load starts";
  m.ShowInterstitial(screen, heard.Continue());
  EXPECT_EQ(heard.continued, 2);
  EXPECT_EQ(InterstitialRequests(), 1u) << "one request per 30 s";

  // Runs past the 2 s check, and would also expose a late second answer to any of the three calls.
  rt().RunFor(5);
  EXPECT_EQ(heard.rewards, std::vector<bool>{false});
  EXPECT_EQ(heard.continued, 2);
  EXPECT_EQ(InterstitialRequests(), 1u) << "the first check at 2 s waits for the re-arm too";
}

TEST_F(AdManagerTest, ARewardedVideoAnswersOnceWithItsFirstDecidingEvent) {
  struct Case {
    ViewerEnding viewer;
    RewardOrder order;
    bool answer;
  };
  // In the second row the viewer watches to the end, yet the closed event comes first and settles
  // the answer as false. The reward that follows must neither change that answer nor add another.
  const Case cases[] = {
      {ViewerEnding::Watch, RewardOrder::RewardedFirst, true},
      {ViewerEnding::Watch, RewardOrder::ClosedFirst, false},
      {ViewerEnding::Close, RewardOrder::RewardedFirst, false},
      {ViewerEnding::Fail, RewardOrder::RewardedFirst, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(ToString(c.viewer)) + " " + std::string(ToString(c.order)));
    StartWith({.viewer = c.viewer, .rewardOrder = c.order, .showSeconds = 3});
    AdIronSourcesManager& m = NewManager();
    Frames(2);
    rt().RunFor(1.5);
    ASSERT_TRUE(m.IsRewardVideoLoaded());
    Screen& screen = NewScreen();
    // Two separate listeners, so an answer sent to the wrong caller shows up instead of blending
    // into one list.
    Heard watching;
    Heard latecomer;

    m.ShowRewardVideo(screen, watching.Reward());
    EXPECT_TRUE(watching.rewards.empty()) << "answered inside the call";
    // Nothing is available while the video runs: answered at once, and never again.
    m.ShowRewardVideo(screen, latecomer.Reward());
    EXPECT_EQ(latecomer.rewards, std::vector<bool>{false});

    // Outlasts the 3 s video, so both its reward and its closing have arrived and a second answer
    // to either caller would be seen.
    rt().RunFor(4);
    EXPECT_EQ(watching.rewards, std::vector<bool>{c.answer});
    EXPECT_EQ(latecomer.rewards, std::vector<bool>{false});
    // The latecomer's call must not start a second video. A show that fails is recorded too, so
    // the count is 1 in the Fail row as well.
    EXPECT_EQ(Shows(AdFormat::Rewarded), 1u);
  }
}

TEST_F(AdManagerTest, AShownInterstitialContinuesOnceWhetherItsShowSucceedsOrFails) {
  for (ViewerEnding viewer : {ViewerEnding::Watch, ViewerEnding::Close, ViewerEnding::Fail}) {
    SCOPED_TRACE(ToString(viewer));
    StartWith({.viewer = viewer, .showSeconds = 3});
    AdIronSourcesManager& m = NewManager();
    Frames(2);
    // The interstitial is asked for at 2 s, which leaves 1.5 s for it to load.
    rt().RunFor(3.5);
    ASSERT_TRUE(m.IsInterstitialReady());
    Screen& screen = NewScreen();
    Heard heard;

    m.ShowInterstitial(screen, heard.Continue());
    EXPECT_EQ(heard.continued, 0) << "continued inside the call";
    // Far shorter than the 3 s show, so the continuation must come from the ad opening or failing
    // and not from its closing.
    rt().RunFor(0.1);
    EXPECT_EQ(heard.continued, 1) << "as soon as the ad is on screen, or failed";
    // Takes in the closing, which must not continue the screen a second time.
    rt().RunFor(4);
    EXPECT_EQ(heard.continued, 1);
    EXPECT_EQ(Shows(AdFormat::Interstitial), 1u);
    // The next one is asked for when the 30 s after the last request are over.
    rt().RunFor(25);
    // 3.5 + 0.1 + 4 + 25 = 32.6 s, just past 30 s after the request made at 2 s.
    EXPECT_EQ(InterstitialRequests(), 2u);
  }
}

TEST_F(AdManagerTest, NoContinuationReachesAGoneOwner) {
  for (bool managerGoes : {false, true}) {
    SCOPED_TRACE(managerGoes ? "the manager goes" : "the screen goes");
    StartWith({.showSeconds = 3});
    AdIronSourcesManager& m = NewManager();
    Frames(2);
    rt().RunFor(3.5);
    ASSERT_TRUE(m.IsInterstitialReady());
    ASSERT_TRUE(m.IsRewardVideoLoaded());
    Screen& screen = NewScreen();
    Heard heard;

    // In the background, so the answers wait until the owner is gone.
    rt().SetApplicationPaused(true);
    m.ShowInterstitial(screen, heard.Continue());
    m.ShowRewardVideo(screen, heard.Reward());
    // Either end can vanish while an answer is pending: the manager that would pass it on, or the
    // screen that asked for it.
    rt().Destroy(managerGoes ? &m.gameObject() : &screen.gameObject());
    Frames(1);
    rt().SetApplicationPaused(false);
    network().SetPaused(false);  // the manager that passes the resume on may be gone
    rt().RunFor(4);
    EXPECT_EQ(heard.continued, 0);
    EXPECT_TRUE(heard.rewards.empty());
    // Guards against an empty pass: the silence above means something only if both ads really
    // played and closed.
    EXPECT_EQ(network().Count({.kind = services::ads::RecordKind::Event, .event = "closed"}), 2u) << "both ads did end";
  }
}

TEST_F(AdManagerTest, TheRevivalSeamReachesTheManagerOnlyWhileItExists) {
  AdIronSourcesManager& m = NewManager();
  Frames(2);
  rt().RunFor(1.5);
  RewardVideo* seam = RewardVideo::Installed();
  ASSERT_NE(seam, nullptr);
  EXPECT_TRUE(seam->IsRewardVideoLoaded());
  Screen& screen = NewScreen();
  Heard heard;
  seam->ShowRewardVideo(screen, heard.Reward());
  rt().RunFor(0.5);
  EXPECT_EQ(heard.rewards, std::vector<bool>{true});

  rt().Destroy(&m.gameObject());
  rt().RunFor(2);
  EXPECT_FALSE(seam->IsRewardVideoLoaded());
  // The pointer was taken while the manager existed and is used again after its destruction. The
  // seam must outlive the manager and still answer false inside the call, or the caller would wait
  // for ever.
  seam->ShowRewardVideo(screen, heard.Reward());
  EXPECT_EQ(heard.rewards, (std::vector<bool>{true, false}));
}

TEST_F(AdManagerTest, ResumingInPortraitTurnsBackToLandscapeLeftAboutASecondLater) {
  using engine::ScreenOrientation;
  struct Case {
    ScreenOrientation held;
    std::vector<ScreenOrientation> seen;  // each change, in order
  };
  // Upside-down portrait passes through upright portrait on its way to landscape left, while
  // landscape right is already acceptable and must be left alone.
  const Case cases[] = {
      {ScreenOrientation::Portrait, {ScreenOrientation::Portrait, ScreenOrientation::LandscapeLeft}},
      {ScreenOrientation::PortraitUpsideDown,
       {ScreenOrientation::PortraitUpsideDown, ScreenOrientation::Portrait, ScreenOrientation::LandscapeLeft}},
      {ScreenOrientation::LandscapeRight, {ScreenOrientation::LandscapeRight}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.held));
    Start();
    NewManager();
    Frames(2);
    auto& display = rt().device().display();
    // Set before going to the background so that the test sees the resume put the scale back to 1,
    // and the turn still happen afterwards.
    rt().time().SetTimeScale(0);  // the game's own pause
    rt().SetApplicationPaused(true);
    EXPECT_TRUE(network().paused());
    display.orientation = c.held;
    rt().SetApplicationPaused(false);
    EXPECT_FALSE(network().paused());
    EXPECT_EQ(rt().time().timeScale(), 1);

    const double resumed = rt().time().time();
    // Read straight after the resume, so a turn made inside the resume call would replace the
    // first expected entry and fail the comparison.
    std::vector<ScreenOrientation> seen{display.orientation};
    double landscapeAt = -1;
    for (int frame = 0; frame < 120; ++frame) {
      rt().Step();
      // Only changes are recorded, which makes the list a sequence of turns rather than one entry
      // per frame.
      if (display.orientation == seen.back()) continue;
      seen.push_back(display.orientation);
      if (display.orientation == ScreenOrientation::LandscapeLeft) landscapeAt = rt().time().time() - resumed;
    }
    EXPECT_EQ(seen, c.seen);
    // Landscape right never reaches landscape left, so landscapeAt stays at -1 there and has no
    // time to check.
    if (c.seen.back() == ScreenOrientation::LandscapeLeft) {
      EXPECT_GE(landscapeAt, 1.0);
      EXPECT_LT(landscapeAt, 1.1);
    }
  }
}

}  // namespace
}  // namespace korvadine::test
