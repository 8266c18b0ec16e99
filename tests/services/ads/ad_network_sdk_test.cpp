/*
 * Runs banners, interstitials and rewarded videos against a simulated ad network and checks which
 * events arrive, in what order and to whom. A test puts the fill rate, viewer ending or show time
 * into the settings, hands them over with Configure, and subscribes a Unit that writes down each
 * event as text. Time is then run forward, because answers arrive later and not inside the calls.
 * The network's own records of requests, shows and events are counted as a second check on what
 * the listener heard.
 */
#include "services/ads/ad_network_sdk.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/runtime.h"
#include "tests/common/test_runtime.h"

namespace services::ads {
namespace {

using korvadine::test::RuntimeTest;

// Plays the game component that owns ad subscriptions. Handlers are subscribed under it, so
// destroying its object tests that delivery stops.
class Unit : public engine::Component {
 public:
  std::vector<std::string> heard;
  // Without a detail the entry is the bare name; with one it reads like "failed to load: No fill".
  // The handler keeps the name as a pointer, so pass a string literal or something that lives as
  // long.
  std::function<void(std::string)> Hear(const char* name) {
    return [this, name](std::string detail) { heard.push_back(detail.empty() ? name : name + (": " + detail)); };
  }
  std::function<void()> Hear0(const char* name) {
    return [this, name] { heard.emplace_back(name); };
  }
};

class AdNetworkSdkTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    Configure();
  }
  // Needed again after each Start or change of settings. The settings member outlives a Start, so
  // a looped case begins with the values of the case before it.
  void Configure() { network().Configure(settings); }
  // The network and SDK are looked up on each call and not stored, so they follow the runtime in
  // use after a Start.
  SimulatedAdNetwork& network() { return SimulatedAdNetwork::Of(rt()); }
  AdNetworkSdk& sdk() { return AdNetworkSdk::Of(rt()); }
  Unit& NewUnit() { return *rt().CreateGameObject("Unit")->AddComponent<Unit>(); }
  void Listen(Unit& u, BannerView& b) {
    b.OnAdLoaded.Subscribe(u, u.Hear0("loaded"));
    b.OnAdFailedToLoad.Subscribe(u, u.Hear("failed to load"));
    b.OnAdOpening.Subscribe(u, u.Hear0("opened"));
    b.OnAdLeavingApplication.Subscribe(u, u.Hear0("left application"));
    b.OnAdClosed.Subscribe(u, u.Hear0("closed"));
  }

  NetworkSettings settings;
  static constexpr const char* kUnit = "ca-app-pub-1000000000000000/2000000000";
};

TEST_F(AdNetworkSdkTest, RewardedVideoViewerEndingAndOrderGiveTheseEventsInThisOrder) {
  struct Case {
    ViewerEnding viewer;
    RewardOrder order;
    std::vector<std::string> heard;
  };
  // Only a viewer who watches earns the reward, and the order setting decides whether it comes
  // before or after the close. With Close there is no reward to move, so both orders read the
  // same; with Fail the ad never opens.
  const Case cases[] = {
      {ViewerEnding::Watch, RewardOrder::RewardedFirst, {"opened", "started", "rewarded: coins", "closed"}},
      {ViewerEnding::Watch, RewardOrder::ClosedFirst, {"opened", "started", "closed", "rewarded: coins"}},
      {ViewerEnding::Close, RewardOrder::RewardedFirst, {"opened", "started", "closed"}},
      {ViewerEnding::Close, RewardOrder::ClosedFirst, {"opened", "started", "closed"}},
      {ViewerEnding::Fail, RewardOrder::RewardedFirst, {"failed to show: Show failed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(ToString(c.viewer)) + " " + std::string(ToString(c.order)));
    // Starting over for each case lets the record counts below begin from nothing.
    Start();
    settings.viewer = c.viewer;
    settings.rewardOrder = c.order;
    settings.showSeconds = 2;
    Configure();
    Unit& u = NewUnit();
    RewardBasedVideoAd& video = sdk().RewardBasedVideo();
    video.OnAdLoaded.Subscribe(u, u.Hear0("loaded"));
    video.OnAdOpening.Subscribe(u, u.Hear0("opened"));
    video.OnAdStarted.Subscribe(u, u.Hear0("started"));
    video.OnAdRewarded.Subscribe(u, [&u](const Reward& r) { u.heard.push_back("rewarded: " + r.type); });
    video.OnAdClosed.Subscribe(u, u.Hear0("closed"));
    video.OnAdFailedToShow.Subscribe(u, u.Hear("failed to show"));
    video.LoadAd({}, kUnit);
    rt().RunFor(1.5);
    ASSERT_TRUE(video.IsLoaded());
    ASSERT_EQ(u.heard, (std::vector<std::string>{"loaded"}));
    // From here the list holds only what the show itself causes.
    u.heard.clear();

    video.Show();
    EXPECT_FALSE(video.IsLoaded());
    EXPECT_TRUE(u.heard.empty()) << "delivered inside the call";
    // Longer than the 2 s show, so the closing events have arrived too.
    rt().RunFor(2.5);
    EXPECT_EQ(u.heard, c.heard);
    EXPECT_EQ(network().Count({.source = AdSource::Network, .kind = RecordKind::Show, .unit = kUnit}), 1u);
    // The extra one is the loaded event cleared from the list above: a watched video gives 4 + 1 =
    // 5, a failed one 1 + 1 = 2.
    EXPECT_EQ(network().Count({.kind = RecordKind::Event}), c.heard.size() + 1);
  }
}

TEST_F(AdNetworkSdkTest, ABannerLoadsOnePerRequestAndShowsOnlyWhenAsked) {
  struct Case {
    double fill;
    std::vector<std::string> heard;
    bool loaded;
  };
  // A fill rate of 1 answers both requests with an ad, and 0 answers both with a failure.
  const Case cases[] = {
      {1.0, {"loaded", "loaded"}, true},
      {0.0, {"failed to load: No fill", "failed to load: No fill"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fill);
    Start();
    settings.fillRate = c.fill;
    Configure();
    Unit& u = NewUnit();
    auto banner = sdk().CreateBannerView(kUnit, AdSize::AdaptiveFullWidth, AdPosition::Center);
    Listen(u, *banner);
    // Hidden before loading, so a load that arrives must not put the banner on screen by itself.
    banner->Hide();
    banner->LoadAd({});
    banner->LoadAd({});
    rt().RunFor(1.5);
    EXPECT_EQ(u.heard, c.heard);
    EXPECT_EQ(banner->loaded(), c.loaded);
    EXPECT_FALSE(banner->onScreen());
    banner->SetPosition(AdPosition::Top);
    banner->Show();
    // Showing a banner that has nothing loaded leaves the screen empty and adds no show record,
    // although both requests are still counted.
    EXPECT_EQ(banner->onScreen(), c.loaded);
    EXPECT_EQ(banner->position(), AdPosition::Top);
    EXPECT_EQ(network().Count({.format = AdFormat::Banner, .kind = RecordKind::Request, .unit = kUnit}), 2u);
    EXPECT_EQ(network().Count({.format = AdFormat::Banner, .kind = RecordKind::Show}), c.loaded ? 1u : 0u);
  }
}

TEST_F(AdNetworkSdkTest, NothingReachesAGoneOwnerOrAnAdLetGoOf) {
  Unit& stays = NewUnit();
  Unit& goes = NewUnit();
  auto kept = sdk().CreateBannerView(kUnit, AdSize::Banner, AdPosition::Top);
  auto dropped = sdk().CreateBannerView("ca-app-pub-1000000000000000/3000000000", AdSize::Banner, AdPosition::Top);
  auto destroyed = sdk().CreateBannerView("ca-app-pub-1000000000000000/4000000000", AdSize::Banner, AdPosition::Top);
  for (Unit* u : {&stays, &goes}) {
    Listen(*u, *kept);
    Listen(*u, *dropped);
    Listen(*u, *destroyed);
  }
  for (auto* b : {kept.get(), dropped.get(), destroyed.get()}) b->LoadAd({});
  // The three requests are already on their way when the listener, one view and one ad go. Only
  // the kept banner's answer to the remaining listener may arrive, which makes one event in the
  // records.
  rt().Destroy(&goes.gameObject());
  dropped.reset();
  destroyed->Destroy();
  rt().RunFor(1.5);
  EXPECT_EQ(stays.heard, (std::vector<std::string>{"loaded"}));
  EXPECT_EQ(network().Count({.kind = RecordKind::Event}), 1u);
  // Destroy ends the ad but not the C++ object, which can still be asked.
  EXPECT_FALSE(destroyed->loaded());

  kept->Tap();
  rt().RunFor(0.1);
  EXPECT_EQ(stays.heard, (std::vector<std::string>{"loaded", "opened", "left application", "closed"}));
  // Destroyed with its events on the way: they are dropped.
  kept->Tap();
  kept->Destroy();
  rt().RunFor(0.1);
  // Still the four entries from before the second tap.
  EXPECT_EQ(stays.heard.size(), 4u);
}

TEST_F(AdNetworkSdkTest, AnInterstitialClosesAfterItsShowTimeOrFailsToShow) {
  struct Case {
    ViewerEnding viewer;
    std::vector<std::string> soon;
    std::vector<std::string> later;
  };
  // The first list is read 2.5 s after Show, before the 3 s show time is up, and the second at 3.5
  // s. Watch and Close give the same events here, since an interstitial has no reward to lose.
  const Case cases[] = {
      {ViewerEnding::Watch, {"opened"}, {"opened", "closed"}},
      {ViewerEnding::Close, {"opened"}, {"opened", "closed"}},
      {ViewerEnding::Fail, {"failed to show: Show failed"}, {"failed to show: Show failed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToString(c.viewer));
    Start();
    settings.viewer = c.viewer;
    settings.showSeconds = 3;
    Configure();
    Unit& u = NewUnit();
    auto ad = sdk().CreateInterstitial(kUnit);
    ad->OnAdOpening.Subscribe(u, u.Hear0("opened"));
    ad->OnAdClosed.Subscribe(u, u.Hear0("closed"));
    ad->OnAdFailedToShow.Subscribe(u, u.Hear("failed to show"));
    ad->Show();  // nothing loaded: nothing happens
    ad->LoadAd({});
    rt().RunFor(1.5);
    ASSERT_TRUE(ad->IsLoaded());
    ad->Show();
    ad->Show();  // used up
    EXPECT_FALSE(ad->IsLoaded());
    rt().RunFor(2.5);
    EXPECT_EQ(u.heard, c.soon);
    rt().RunFor(1);
    EXPECT_EQ(u.heard, c.later);
    // Of the three Show calls only the one with a loaded ad is recorded, and it counts even when
    // the show fails.
    EXPECT_EQ(network().Count({.format = AdFormat::Interstitial, .kind = RecordKind::Show}), 1u);
  }
}

}  // namespace
}  // namespace services::ads
