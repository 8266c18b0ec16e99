/*
 * Checks that the simulated ad network is reproducible from a seed and that its settings are read
 * and validated strictly. Play runs both SDKs through a fixed script on a fresh start and returns
 * the network's records as tuples that can be compared between runs. Seed and ad settings reach
 * the runtime through config(), so a test changes the fixture's fields first and calls Start or
 * Play afterwards.
 */
#include "services/ads/simulated_ad_network.h"

#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "engine/runtime.h"
#include "services/ads/ad_network_sdk.h"
#include "services/ads/mediation_sdk.h"
#include "tests/common/test_runtime.h"

namespace services::ads {
namespace {

using korvadine::test::RuntimeTest;

class SimulatedAdNetworkTest : public RuntimeTest {
 protected:
  engine::RuntimeConfig config() override {
    engine::RuntimeConfig c = RuntimeTest::config();
    c.seed = seed;
    c.settings["ads"] = ads;
    return c;
  }
  SimulatedAdNetwork& network() { return SimulatedAdNetwork::Of(rt()); }

  // Both SDKs through a run of loads and shows; what the network saw.
  std::vector<std::tuple<double, std::string, std::string, std::string>> Play() {
    Start();
    MediationSdk& mediation = MediationSdk::Of(rt());
    AdNetworkSdk& fallback = AdNetworkSdk::Of(rt());
    mediation.SetClientSideCallbacks(true);
    mediation.Init("85460dcd");
    auto banner = fallback.CreateBannerView("ca-app-pub-1/2", AdSize::AdaptiveFullWidth, AdPosition::Center);
    // Twelve rounds of 1.5 + 0.5 = 2 s each, enough draws at a fill of 0.5 for both answers to
    // turn up.
    for (int i = 0; i < 12; ++i) {
      mediation.LoadInterstitial();
      banner->LoadAd({});
      rt().RunFor(1.5);
      // A load may have gone unfilled, so only what is on hand is shown.
      if (mediation.IsInterstitialReady()) mediation.ShowInterstitial();
      if (mediation.IsRewardedVideoAvailable()) mediation.ShowRewardedVideo();
      rt().RunFor(0.5);
    }
    std::vector<std::tuple<double, std::string, std::string, std::string>> seen;
    for (const AdRecord& r : network().records()) {
      // The time is part of the tuple, so equal runs must match in their moments as well as in
      // their events.
      seen.emplace_back(r.time, std::string(ToString(r.format)), std::string(ToString(r.kind)), r.event);
    }
    return seen;
  }

  std::uint64_t seed = 7;
  // The short retry brings a rewarded video back soon after a no-fill, so that several shows fit
  // into one run.
  nlohmann::json ads = {{"fill", 0.5}, {"order", "random"}, {"retry", 1}};
};

TEST_F(SimulatedAdNetworkTest, TheSameSeedPlaysTheSameAndAnotherSeedDoesNot) {
  const auto first = Play();
  EXPECT_EQ(Play(), first);
  // Both answers and both orders did happen, so the draws were really made.
  const auto has = [&](const std::string& format, const std::string& event) {
    return std::count_if(first.begin(), first.end(),
                         [&](const auto& r) { return std::get<1>(r) == format && std::get<3>(r) == event; });
  };
  EXPECT_GT(has("interstitial", "ready"), 0);
  EXPECT_GT(has("interstitial", "load failed"), 0);
  EXPECT_GT(has("banner", "loaded"), 0);
  EXPECT_GT(has("banner", "failed to load"), 0);
  EXPECT_GT(has("rewarded", "rewarded"), 1);
  seed = 8;
  EXPECT_NE(Play(), first);
}

TEST_F(SimulatedAdNetworkTest, RewardedAndClosedComeInBothOrdersWhenTheOrderIsDrawn) {
  const auto seen = Play();
  int rewardedFirst = 0, closedFirst = 0;
  // Written as i + 1 < size() because size() - 1 would wrap around on an empty list.
  for (std::size_t i = 0; i + 1 < seen.size(); ++i) {
    // Only direct neighbours count: a banner or interstitial record in between breaks the pair.
    if (std::get<1>(seen[i]) != "rewarded" || std::get<1>(seen[i + 1]) != "rewarded") continue;
    if (std::get<3>(seen[i]) == "rewarded" && std::get<3>(seen[i + 1]) == "closed") ++rewardedFirst;
    if (std::get<3>(seen[i]) == "closed" && std::get<3>(seen[i + 1]) == "rewarded") ++closedFirst;
  }
  EXPECT_GT(rewardedFirst, 0);
  EXPECT_GT(closedFirst, 0);
}

TEST_F(SimulatedAdNetworkTest, TheRuntimesAdSettingsConfigureTheNetwork) {
  // Numbers are accepted both as JSON numbers and as text, as "0.25" shows.
  ads = {{"fill", "0.25"}, {"latency", 3}, {"viewer", "close"}, {"order", "closed-first"}, {"show", 2}, {"retry", 9}};
  Start();
  const NetworkSettings& s = network().settings();
  EXPECT_EQ(s.fillRate, 0.25);
  EXPECT_EQ(s.loadLatency, 3);
  EXPECT_EQ(s.viewer, ViewerEnding::Close);
  EXPECT_EQ(s.rewardOrder, RewardOrder::ClosedFirst);
  EXPECT_EQ(s.showSeconds, 2);
  EXPECT_EQ(s.retrySeconds, 9);
  EXPECT_EQ(NetworkSettings::FromJson(s.ToJson()).ToJson(), s.ToJson());
}

TEST(NetworkSettingsTest, AWrongKeyOrValueIsRefusedNamingTheAcceptedKeys) {
  // A misspelt key, a fill outside 0 to 1, a negative latency, unknown words, and numbers that do
  // not parse as a whole, such as "2s".
  const std::pair<const char*, const char*> bad[] = {
      {"fil", "0.5"},     {"fill", "1.5"},     {"fill", "-0.1"}, {"fill", "half"}, {"latency", "-1"},
      {"viewer", "skip"}, {"order", "either"}, {"show", "2s"},   {"retry", ""},
  };
  for (const auto& [key, value] : bad) {
    SCOPED_TRACE(std::string(key) + "=" + value);
    NetworkSettings s;
    try {
      s.Set(key, value);
      ADD_FAILURE() << "accepted";
    } catch (const AdSettingsError& e) {
      // The accepted keys are listed even when the key was right and only its value was wrong.
      EXPECT_NE(std::string(e.what()).find("fill, latency, viewer, order, show, retry"), std::string::npos) << e.what();
    }
    // A refused Set must leave every setting at its default.
    EXPECT_EQ(s.ToJson(), NetworkSettings().ToJson()) << "half applied";
  }
  // The settings must be a JSON object, and a boolean does not pass for a viewer's name.
  EXPECT_THROW(NetworkSettings::FromJson(nlohmann::json::array()), AdSettingsError);
  EXPECT_THROW(NetworkSettings::FromJson({{"viewer", true}}), AdSettingsError);
}

}  // namespace
}  // namespace services::ads
