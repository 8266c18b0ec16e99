/*
 * Drives the mediation SDK against the simulated ad network and checks both what subscribers hear
 * and what the network records. A test pushes its NetworkSettings to the network, calls Init, and
 * then advances the runtime with RunFor, because answers arrive as time passes and not inside the
 * calls. Ear turns the events into strings in one list, so a whole sequence can be compared at
 * once. The tests that loop over cases call Start and Configure again for each case, as the
 * settings live in the fixture and have to reach the network anew.
 */
#include "services/ads/mediation_sdk.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/runtime.h"
#include "tests/common/test_runtime.h"

namespace services::ads {
namespace {

using korvadine::test::RuntimeTest;

// Hears every event of the mediation SDK, in delivery order.
class Ear : public engine::Component {
 public:
  std::vector<std::string> heard;

  void Listen(MediationSdk& sdk) {
    // Keeps only the pointer to the name, so it must be given string literals, which outlive the
    // subscription.
    auto hear = [this](const char* name) { return [this, name] { heard.emplace_back(name); }; };
    auto& r = sdk.rewardedEvents;
    r.opened.Subscribe(*this, hear("opened"));
    r.availabilityChanged.Subscribe(
        *this, [this](bool available) { heard.push_back(available ? "available" : "unavailable"); });
    r.started.Subscribe(*this, hear("started"));
    r.ended.Subscribe(*this, hear("ended"));
    r.rewarded.Subscribe(*this, [this](const std::string&) { heard.emplace_back("rewarded"); });
    r.closed.Subscribe(*this, hear("closed"));
    r.showFailed.Subscribe(*this, [this](const AdError&) { heard.emplace_back("show failed"); });
    auto& i = sdk.interstitialEvents;
    i.ready.Subscribe(*this, hear("interstitial ready"));
    // The code goes into the text so that a no-fill (509) can be told from a load before Init
    // (508).
    i.loadFailed.Subscribe(
        *this, [this](const AdError& e) { heard.push_back("interstitial load failed " + std::to_string(e.code)); });
    i.opened.Subscribe(*this, hear("interstitial opened"));
    i.showSucceeded.Subscribe(*this, hear("interstitial show succeeded"));
    i.showFailed.Subscribe(*this, [this](const AdError&) { heard.emplace_back("interstitial show failed"); });
    i.closed.Subscribe(*this, hear("interstitial closed"));
    auto& b = sdk.bannerEvents;
    b.loaded.Subscribe(*this, hear("banner loaded"));
    b.loadFailed.Subscribe(*this, [this](const AdError&) { heard.emplace_back("banner load failed"); });
  }
};

class MediationSdkTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    network().Configure(settings);
  }
  SimulatedAdNetwork& network() { return SimulatedAdNetwork::Of(rt()); }
  MediationSdk& sdk() { return MediationSdk::Of(rt()); }
  // The runtime owns the Ear through its game object, so the reference is good only until that
  // object is destroyed. An Ear hears nothing that was delivered before it was made.
  Ear& NewEar() {
    Ear* ear = rt().CreateGameObject("Ear")->AddComponent<Ear>();
    ear->Listen(sdk());
    return *ear;
  }
  // Initialised, with a rewarded video on hand and what led there forgotten.
  void Ready() {
    // Set before Init. Init alone asks for the first rewarded video, so no load call is needed,
    // and the extra 0.1 s carries the run past the moment the answer is due.
    sdk().SetClientSideCallbacks(true);
    sdk().Init("85460dcd");
    rt().RunFor(settings.loadLatency + 0.1);
    ASSERT_TRUE(sdk().IsRewardedVideoAvailable());
    network().ClearRecords();
  }

  NetworkSettings settings;
};

TEST_F(MediationSdkTest, ViewerEndingAndRewardOrderGiveTheseEventsInThisOrder) {
  struct Case {
    ViewerEnding viewer;
    RewardOrder order;
    bool clientSide;
    // The complete list expected up to the end of the show, without the later "available".
    std::vector<std::string> heard;
  };
  const Case cases[] = {
      {ViewerEnding::Watch,
       RewardOrder::RewardedFirst,
       true,
       {"opened", "unavailable", "started", "ended", "rewarded", "closed"}},
      {ViewerEnding::Watch,
       RewardOrder::ClosedFirst,
       true,
       {"opened", "unavailable", "started", "ended", "closed", "rewarded"}},
      // The reward is the server's business then.
      {ViewerEnding::Watch, RewardOrder::RewardedFirst, false, {"opened", "unavailable", "started", "ended", "closed"}},
      {ViewerEnding::Close, RewardOrder::RewardedFirst, true, {"opened", "unavailable", "started", "closed"}},
      {ViewerEnding::Close, RewardOrder::ClosedFirst, true, {"opened", "unavailable", "started", "closed"}},
      {ViewerEnding::Fail, RewardOrder::RewardedFirst, true, {"show failed", "unavailable"}},
      {ViewerEnding::Fail, RewardOrder::ClosedFirst, true, {"show failed", "unavailable"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(ToString(c.viewer)) + " " + std::string(ToString(c.order)) +
                 (c.clientSide ? "" : " server-side"));
    Start();
    settings.viewer = c.viewer;
    settings.rewardOrder = c.order;
    settings.showSeconds = 3;
    network().Configure(settings);
    Ready();
    // Ready has switched client-side callbacks on, so the case's own choice must come after it.
    sdk().SetClientSideCallbacks(c.clientSide);
    Ear& ear = NewEar();

    sdk().ShowRewardedVideo();
    EXPECT_TRUE(ear.heard.empty()) << "delivered inside the call";
    // Availability drops within the call, although the "unavailable" event is still waiting to be
    // delivered.
    EXPECT_FALSE(sdk().IsRewardedVideoAvailable());
    // A watched video closes at 3 s and its successor needs another load latency, so 3.5 s takes
    // in the whole show but not the next "available".
    rt().RunFor(3.5);
    EXPECT_EQ(ear.heard, c.heard);
    // Ready cleared the records, so each event of this show is counted exactly once. A server-side
    // reward leaves no event here either: five are expected, not six.
    EXPECT_EQ(network().Count({.kind = RecordKind::Event}), c.heard.size());
    // A show that fails is still recorded as a show.
    EXPECT_EQ(network().Count({.format = AdFormat::Rewarded, .kind = RecordKind::Show}), 1u);

    // The next video is asked for by itself once this one is off the screen.
    rt().RunFor(settings.loadLatency + 0.1);
    EXPECT_TRUE(sdk().IsRewardedVideoAvailable());
    EXPECT_EQ(ear.heard.back(), "available");
  }
}

TEST_F(MediationSdkTest, AWatchedVideoWaitsItsShowTimeInGameTimeBeforeItEnds) {
  settings.showSeconds = 4;
  network().Configure(settings);
  Ready();
  Ear& ear = NewEar();
  sdk().ShowRewardedVideo();
  // The first three events come without waiting for the show time. At 3.9 s the 4 s are not over,
  // and at 4.1 s "ended" and what follows have arrived.
  rt().RunFor(3.9);
  EXPECT_EQ(ear.heard, (std::vector<std::string>{"opened", "unavailable", "started"}));
  rt().RunFor(0.2);
  EXPECT_EQ(ear.heard.back(), "closed");
}

TEST_F(MediationSdkTest, FillRateDecidesEveryAnswer) {
  struct Case {
    double fill;
    bool rewardedAvailable;
    std::size_t rewardedRequests;  // in 11.5 s, latency 1 and a retry every 5 s after a no-fill
    std::string interstitial;
  };
  const Case cases[] = {
      {0.0, false, 2, "interstitial load failed 509"},
      {1.0, true, 1, "interstitial ready"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fill);
    Start();
    settings.fillRate = c.fill;
    network().Configure(settings);
    Ear& ear = NewEar();
    sdk().Init("85460dcd");
    sdk().LoadInterstitial();
    // With no fill, the first request at 0 s is answered at 1 s and the retry goes out at 6 s.
    // That is answered at 7 s, and the next would go out at 12 s, past the end: two requests. With
    // a fill, the one video stays on hand and nothing more is asked for.
    rt().RunFor(11.5);
    EXPECT_EQ(sdk().IsRewardedVideoAvailable(), c.rewardedAvailable);
    EXPECT_EQ(network().Count({.format = AdFormat::Rewarded, .kind = RecordKind::Request}), c.rewardedRequests);
    EXPECT_EQ(sdk().IsInterstitialReady(), c.fill == 1.0);
    // One load gives one answer: a failed interstitial is not asked for again by itself, unlike a
    // rewarded video.
    EXPECT_EQ(std::count(ear.heard.begin(), ear.heard.end(), c.interstitial), 1);
  }
}

TEST_F(MediationSdkTest, LoadLatencyCountsInGameTime) {
  struct Case {
    double timeScale;
    double notYet;  // unscaled seconds after the request
    double by;
  };
  // A latency of 2 game seconds takes 2 / 0.5 = 4 unscaled seconds at half speed, so each case
  // looks 0.1 s before and 0.1 s after the due time.
  const Case cases[] = {{1.0, 1.9, 2.1}, {0.5, 3.9, 4.1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timeScale);
    Start();
    settings.loadLatency = 2;
    network().Configure(settings);
    rt().time().SetTimeScale(c.timeScale);
    sdk().Init("85460dcd");
    sdk().LoadInterstitial();
    rt().RunFor(c.notYet);
    EXPECT_FALSE(sdk().IsInterstitialReady());
    EXPECT_FALSE(sdk().IsRewardedVideoAvailable());
    rt().RunFor(c.by - c.notYet);
    EXPECT_TRUE(sdk().IsInterstitialReady());
    EXPECT_TRUE(sdk().IsRewardedVideoAvailable());
  }
}

TEST_F(MediationSdkTest, AnInterstitialIsShownOnceAndEveryStepIsRecorded) {
  sdk().Init("85460dcd");
  Ear& ear = NewEar();
  // Each load is a request of its own with its own "ready", yet a single show uses up everything
  // loaded.
  for (int i = 0; i < 3; ++i) sdk().LoadInterstitial();
  rt().RunFor(1.5);
  sdk().ShowInterstitial();
  EXPECT_FALSE(sdk().IsInterstitialReady());
  sdk().ShowInterstitial();  // used up: nothing to show
  rt().RunFor(0.1);
  EXPECT_EQ(ear.heard,
            (std::vector<std::string>{"available", "interstitial ready", "interstitial ready", "interstitial ready",
                                      "interstitial opened", "interstitial show succeeded", "interstitial closed",
                                      "interstitial show failed"}));
  // Without an event name the filter counts every record of that kind.
  const auto count = [&](RecordKind kind, std::optional<std::string> event = {}) {
    return network().Count({.format = AdFormat::Interstitial, .kind = kind, .event = std::move(event)});
  };
  EXPECT_EQ(count(RecordKind::Request), 3u);
  // The second call found nothing to show, so it leaves a "show failed" event but no Show record.
  EXPECT_EQ(count(RecordKind::Show), 1u);
  // Three "ready", then opened, show succeeded, closed and show failed. The "available" belongs to
  // the rewarded format.
  EXPECT_EQ(count(RecordKind::Event), 7u);
  EXPECT_EQ(count(RecordKind::Event, "ready"), 3u);
  EXPECT_EQ(count(RecordKind::Event, "show failed"), 1u);
  // 3 requests + 1 show + 7 events, all recorded under the placement.
  EXPECT_EQ(network().Count({.unit = MediationSdk::kInterstitialPlacement}), 11u);
}

TEST_F(MediationSdkTest, ABannerLoadedHiddenIsOnlyCountedShownWhenDisplayed) {
  sdk().Init("85460dcd");
  Ear& ear = NewEar();
  sdk().LoadBanner(MediationBannerSize::Rectangle, MediationBannerPosition::Top);
  // Hidden before the load is answered: the banner must still load, but stay off the screen when
  // it arrives.
  sdk().HideBanner();
  rt().RunFor(1.5);
  EXPECT_EQ(ear.heard, (std::vector<std::string>{"available", "banner loaded"}));
  EXPECT_TRUE(sdk().bannerLoaded());
  EXPECT_FALSE(sdk().bannerOnScreen());
  EXPECT_EQ(network().Count({.format = AdFormat::Banner, .kind = RecordKind::Show}), 0u);
  sdk().DisplayBanner();
  // Displaying a banner that is already on screen adds neither a show nor a request.
  sdk().DisplayBanner();
  EXPECT_TRUE(sdk().bannerOnScreen());
  EXPECT_EQ(network().Count({.format = AdFormat::Banner, .kind = RecordKind::Show}), 1u);
  EXPECT_EQ(network().Count({.format = AdFormat::Banner, .kind = RecordKind::Request}), 1u);
}

TEST_F(MediationSdkTest, AGoneSubscriberIsNeverCalled) {
  Ready();
  Ear& stays = NewEar();
  Ear& goes = NewEar();
  sdk().ShowRewardedVideo();
  // Destroyed after the show was asked for but before its events are delivered, so the queued
  // events must pass over it.
  rt().Destroy(&goes.gameObject());
  rt().RunFor(0.5);
  EXPECT_EQ(stays.heard.back(), "closed");
  // `goes` is freed: only the survivor's subscriptions remain.
  EXPECT_EQ(sdk().rewardedEvents.closed.subscribers(), 1u);
}

TEST_F(MediationSdkTest, NothingIsDeliveredWhilePausedAndAllOfItInOrderAfterTheResume) {
  Ready();
  Ear& ear = NewEar();
  sdk().LoadInterstitial();
  sdk().ShowRewardedVideo();
  sdk().OnApplicationPause(true);
  rt().RunFor(5);
  EXPECT_TRUE(ear.heard.empty());
  // The load was due long ago, but its state is held back during the pause along with its event.
  EXPECT_FALSE(sdk().IsInterstitialReady());
  sdk().OnApplicationPause(false);
  EXPECT_TRUE(ear.heard.empty()) << "delivered inside the resume";
  rt().RunFor(0.1);
  // The interstitial was asked for first but comes last, because its load latency makes it due
  // after the show's events.
  EXPECT_EQ(ear.heard, (std::vector<std::string>{"opened", "unavailable", "started", "ended", "rewarded", "closed",
                                                 "interstitial ready"}));
}

TEST_F(MediationSdkTest, InitRefusesAnEmptyKeyAndNothingLoadsBeforeInit) {
  EXPECT_THROW(sdk().Init(""), std::invalid_argument);
  EXPECT_FALSE(sdk().initialised());
  Ear& ear = NewEar();
  sdk().LoadInterstitial();
  rt().RunFor(3);
  // A load before Init is answered with an error event instead of silence, and the request never
  // reaches the network.
  EXPECT_EQ(ear.heard, (std::vector<std::string>{"interstitial load failed 508"}));
  EXPECT_EQ(network().Count({.kind = RecordKind::Request}), 0u);
}

}  // namespace
}  // namespace services::ads
