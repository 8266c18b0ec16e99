/*
 * Exercises the banner, interstitial and rewarded units that ask the network directly, without the
 * manager except in the last test, where a template puts them all on one object with it. A unit
 * makes its first request when it first runs, so tests step a frame and then give the load 1.5 s
 * to fill or fail. From there they count requests per unit id around the retry time. Asking an
 * unloaded unit whether it is loaded, or telling it to show, is what arms its retry, so the order
 * of these calls matters.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/template.h"
#include "engine/types.h"
#include "game/ads/ad_iron_sources_manager.h"
#include "game/ads/admob_ads_banners.h"
#include "game/ads/admob_ads_interstitial.h"
#include "game/ads/admob_ads_reward_ads.h"
#include "game/ads/register_ads.h"
#include "tests/game/ads/ads_fixture.h"

namespace korvadine::test {
namespace {

using services::ads::AdFormat;
using services::ads::AdPosition;
using services::ads::AdSize;
using services::ads::AdSource;
using services::ads::RewardOrder;
using services::ads::ViewerEnding;

class AdUnitsTest : public AdsTest {
 protected:
  // The unit belongs to the current runtime, so it has to be created after StartWith, which
  // restarts it.
  template <class Unit>
  Unit& NewUnit() {
    return *rt().CreateGameObject("Unit")->AddComponent<Unit>();
  }
  Screen& NewScreen() { return *rt().CreateGameObject("Screen")->AddComponent<Screen>(); }
  std::size_t UnitRequests(AdFormat format, const char* unit) { return Requests(format, AdSource::Network, unit); }
};

TEST_F(AdUnitsTest, EachBannerUnitAsksOnceHiddenAndAgainOnlyAfterItsInterval) {
  struct Case {
    const char* name;
    // A function and not a ready unit, because each case restarts the runtime before its banner
    // can be added.
    std::function<AdmobBannerUnit&()> add;
    const char* unit;
    double interval;
    AdSize size;
    AdPosition position;
    // The full log line, since Logged compares whole lines and not parts of them.
    const char* failure;
  };
  const Case cases[] = {
      {"rectangle", [this]() -> AdmobBannerUnit& { return NewUnit<AdmobAds_Banner_Rectangle>(); }, kRectangleUnit, 30,
       AdSize::AdaptiveFullWidth, AdPosition::Center,
       "Banner_Rec HandleFailedToReceiveAd event received with message: No fill"},
      {"standard", [this]() -> AdmobBannerUnit& { return NewUnit<AdmobAds_Banner>(); }, kBannerUnit, 8, AdSize::Banner,
       AdPosition::Top, "Banner HandleFailedToReceiveAd event received with message: No fill"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartWith({.fillRate = 0});
    AdmobBannerUnit& banner = c.add();
    EXPECT_EQ(banner.bannerView(), nullptr) << "requested only when it first runs";
    Frames(1);
    ASSERT_NE(banner.bannerView(), nullptr);
    EXPECT_EQ(banner.bannerView()->unitId(), c.unit);
    EXPECT_EQ(banner.bannerView()->size(), c.size);
    EXPECT_EQ(banner.bannerView()->position(), c.position);
    rt().RunFor(1.5);
    EXPECT_TRUE(Logged(c.failure));

    // More than a question: on an unloaded banner it arms the retry, and the interval counts from
    // here and not from the first request.
    EXPECT_FALSE(banner.IsAdsLoaded());
    rt().RunFor(c.interval / 2);
    // Asked again halfway, which must not restart the wait. With an interval of 30 the checks fall
    // at 15 + 14.9 = 29.9 s, still one request, and at 30.1 s, two. A restarted wait would end
    // only at 45 s.
    EXPECT_FALSE(banner.IsAdsLoaded());
    rt().RunFor(c.interval / 2 - 0.1);
    EXPECT_EQ(UnitRequests(AdFormat::Banner, c.unit), 1u);
    rt().RunFor(0.2);
    EXPECT_EQ(UnitRequests(AdFormat::Banner, c.unit), 2u);
    rt().RunFor(c.interval * 2);
    // Two more intervals pass without a question, so nothing arms a third request.
    EXPECT_EQ(UnitRequests(AdFormat::Banner, c.unit), 2u) << "asked again only when asked again";
  }
}

TEST_F(AdUnitsTest, ShowingTheRectangleShowsALoadedBannerAndOtherwiseArmsOneRetry) {
  struct Case {
    double fill;
    bool onScreen;
    std::size_t requestsAfter31s;
  };
  const Case cases[] = {{1, true, 1}, {0, false, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fill);
    StartWith({.fillRate = c.fill});
    auto& banner = NewUnit<AdmobAds_Banner_Rectangle>();
    Frames(1);
    rt().RunFor(1.5);
    // Reads the field because IsAdsLoaded would arm the retry itself and hide whether Show does.
    EXPECT_EQ(banner.isLoaded, c.fill == 1);
    EXPECT_FALSE(banner.bannerView()->onScreen());

    banner.Show(AdPosition::Top);
    // The repeat must change nothing: a loaded banner records one show, and an unloaded one keeps
    // a single retry, giving 1 + 1 = 2 requests after 31 s and not three.
    banner.Show(AdPosition::Top);
    EXPECT_EQ(banner.bannerView()->onScreen(), c.onScreen);
    EXPECT_EQ(Shows(AdFormat::Banner), c.onScreen ? 1u : 0u);
    if (c.onScreen) {
      EXPECT_EQ(banner.bannerView()->position(), AdPosition::Top);
    }
    rt().RunFor(31);
    EXPECT_EQ(UnitRequests(AdFormat::Banner, kRectangleUnit), c.requestsAfter31s);
    banner.Hide();
    EXPECT_FALSE(banner.bannerView()->onScreen());
  }
}

TEST_F(AdUnitsTest, TheInterstitialUnitAsksAgainAfterEachShowing) {
  StartWith({.showSeconds = 2});
  auto& ad = NewUnit<AdmobAds_Interstitial>();
  Frames(1);
  rt().RunFor(1.5);
  ASSERT_TRUE(ad.IsAdsLoaded());
  ad.Show();
  // Outlasts the 2 s show, so the ad has closed and the request for its successor has been made.
  rt().RunFor(2.5);
  EXPECT_EQ(Shows(AdFormat::Interstitial), 1u);
  EXPECT_EQ(UnitRequests(AdFormat::Interstitial, kInterstitialUnit), 2u);
  rt().RunFor(1);
  EXPECT_TRUE(ad.IsAdsLoaded());
}

TEST_F(AdUnitsTest, AnUnloadedInterstitialRetriesOnItsTimerAndRefusesRequestsMeanwhile) {
  StartWith({.fillRate = 0});
  auto& ad = NewUnit<AdmobAds_Interstitial>();
  Frames(1);
  rt().RunFor(1.5);
  ad.Show();
  ad.Show();
  EXPECT_FALSE(ad.IsAdsLoaded());
  // Refused because the first Show already started the wait. Of the four calls made here, only
  // that first one has an effect on the requests.
  ad.RequestInterstitial();
  EXPECT_EQ(UnitRequests(AdFormat::Interstitial, kInterstitialUnit), 1u);
  rt().RunFor(29.8);
  EXPECT_EQ(UnitRequests(AdFormat::Interstitial, kInterstitialUnit), 1u);
  // 29.8 + 0.3 = 30.1 s after the first Show, just past the 30 s retry.
  rt().RunFor(0.3);
  EXPECT_EQ(UnitRequests(AdFormat::Interstitial, kInterstitialUnit), 2u);
  EXPECT_EQ(Shows(AdFormat::Interstitial), 0u);
}

TEST_F(AdUnitsTest, TheRewardedUnitAnswersOnceAndAsksForTheNextVideoAfterAReward) {
  struct Case {
    ViewerEnding viewer;
    RewardOrder order;
    bool ownerGoes;
    std::vector<bool> heard;
    std::size_t requests;
  };
  // The next video is asked for whenever a reward arrives, even if the closing came first and the
  // answer was false, or the owner is gone and hears nothing. After an early close or a failed
  // show the count stays at 1.
  const Case cases[] = {
      {ViewerEnding::Watch, RewardOrder::RewardedFirst, false, {true}, 2},
      {ViewerEnding::Watch, RewardOrder::ClosedFirst, false, {false}, 2},
      {ViewerEnding::Close, RewardOrder::RewardedFirst, false, {false}, 1},
      {ViewerEnding::Fail, RewardOrder::RewardedFirst, false, {false}, 1},
      {ViewerEnding::Watch, RewardOrder::RewardedFirst, true, {}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(ToString(c.viewer)) + " " + std::string(ToString(c.order)) +
                 (c.ownerGoes ? " owner gone" : ""));
    StartWith({.viewer = c.viewer, .rewardOrder = c.order, .showSeconds = 3});
    auto& video = NewUnit<AdmobAds_RewardAds>();
    Frames(1);
    rt().RunFor(1.5);
    ASSERT_TRUE(video.IsAdsLoaded());
    Screen& screen = NewScreen();
    Heard heard;

    video.ShowAd(screen, heard.Reward());
    EXPECT_TRUE(heard.rewards.empty()) << "answered inside the call";
    // Removes only the screen. The unit sits on another object, so it still gets the events and
    // must drop the answer without dropping its next request.
    if (c.ownerGoes) rt().Destroy(&screen.gameObject());
    rt().RunFor(3.5);
    EXPECT_EQ(heard.rewards, c.heard);
    EXPECT_EQ(UnitRequests(AdFormat::Rewarded, kRewardUnit), c.requests);
  }
}

TEST_F(AdUnitsTest, TheRewardedUnitWithNothingLoadedAnswersFalseAtOnceAndRetriesIn30Seconds) {
  StartWith({.fillRate = 0});
  auto& video = NewUnit<AdmobAds_RewardAds>();
  Frames(1);
  rt().RunFor(1.5);
  Screen& screen = NewScreen();
  Heard heard;
  video.ShowAd(screen, heard.Reward());
  EXPECT_EQ(heard.rewards, std::vector<bool>{false});
  EXPECT_FALSE(video.IsAdsLoaded());
  rt().RunFor(29.8);
  EXPECT_EQ(UnitRequests(AdFormat::Rewarded, kRewardUnit), 1u);
  rt().RunFor(0.3);
  EXPECT_EQ(UnitRequests(AdFormat::Rewarded, kRewardUnit), 2u);
  // The retry serves later calls; it must not answer again a caller that has already been told
  // false.
  EXPECT_EQ(heard.rewards, std::vector<bool>{false});
}

TEST_F(AdUnitsTest, TemplatesNameTheAdTypesAndSetTheirFields) {
  // The template names its components by type, so the types must be registered before it is parsed
  // and instantiated.
  RegisterAdTypes(engine::TypeRegistry::Get());
  StartWith({.fillRate = 0});
  engine::Template tmpl;
  engine::ParseTemplate(tmpl, nlohmann::json::parse(R"({
    "name": "LoadingOnce",
    "components": [
      {"type": "AdIronSourcesManager", "fields": {"isNeedBanner": false}},
      {"type": "AdmobAds_Banner_Rectangle", "fields": {"requestTimeInterval": 12}},
      {"type": "AdmobAds_Banner"},
      {"type": "AdmobAds_Interstitial"},
      {"type": "AdmobAds_RewardAds"}
    ]
  })"),
                        rt().resources());
  engine::GameObject* o = rt().Instantiate(tmpl);
  auto* manager = o->GetComponent<AdIronSourcesManager>();
  ASSERT_NE(manager, nullptr);
  EXPECT_FALSE(manager->isNeedBanner);
  auto* rectangle = o->GetComponent<AdmobAds_Banner_Rectangle>();
  ASSERT_NE(rectangle, nullptr);
  // The template's 12 replaces the default of 30. The unit id is not in the template and comes
  // from the build settings, and the plain banner below, given no fields, keeps its 8.
  EXPECT_EQ(rectangle->requestTimeInterval, 12);
  EXPECT_EQ(rectangle->adUnitId, kRectangleUnit);
  EXPECT_EQ(o->GetComponent<AdmobAds_Banner>()->requestTimeInterval, 8);

  Frames(2);
  rt().RunFor(1.5);
  EXPECT_EQ(o->GetComponents<AdmobAds_Banner_Rectangle>().size(), 1u) << "the manager uses the one there";
  EXPECT_EQ(Requests(AdFormat::Banner, AdSource::Mediation), 0u) << "no mediation banner asked for";
  // One request for each unit id shows that the manager and the units can share an object without
  // any of them asking twice.
  for (const char* unit : {kRectangleUnit, kBannerUnit, kInterstitialUnit, kRewardUnit}) {
    EXPECT_EQ(network().Count({.source = AdSource::Network, .kind = services::ads::RecordKind::Request, .unit = unit}),
              1u)
        << unit;
  }
}

}  // namespace
}  // namespace korvadine::test
