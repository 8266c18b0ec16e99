#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/runtime.h"
#include "services/ads/simulated_ad_network.h"
#include "tests/common/test_runtime.h"

namespace korvadine::test {

// A runtime on the shipped content with the ad settings pinned to known values, and a network
// the test configures before the first frame.
class AdsTest : public RuntimeTest {
 protected:
  static constexpr const char* kAppKey = "0a1b2c3d";
  static constexpr const char* kAdvertisingId = "5d3a8c1e-7f42-4b9a-9e61-0c2d4f6a8b10";
  static constexpr const char* kRectangleUnit = "ca-app-pub-1234567890123456/1000000011";
  static constexpr const char* kBannerUnit = "ca-app-pub-1234567890123456/1000000012";
  static constexpr const char* kInterstitialUnit = "ca-app-pub-1234567890123456/1000000013";
  static constexpr const char* kRewardUnit = "ca-app-pub-1234567890123456/1000000014";

  engine::RuntimeConfig config() override {
    auto c = RuntimeTest::config();
    c.contentRoot = SourceContentDir();
    c.device.advertisingId = kAdvertisingId;
    c.settings["build"] = {
        {"ads.appKey", kAppKey},
        {"ads.unit.AdmobAds_Banner_Rectangle", kRectangleUnit},
        {"ads.unit.AdmobAds_Banner", kBannerUnit},
        {"ads.unit.AdmobAds_Interstitial", kInterstitialUnit},
        {"ads.unit.AdmobAds_RewardAds", kRewardUnit},
    };
    return c;
  }

  services::ads::SimulatedAdNetwork& network() { return services::ads::SimulatedAdNetwork::Of(rt()); }
  // Restarts the runtime with these network settings.
  void StartWith(const services::ads::NetworkSettings& settings) {
    Start();
    network().Configure(settings);
  }
  std::size_t Requests(services::ads::AdFormat format, services::ads::AdSource source, std::string unit = {}) {
    services::ads::RecordQuery q{.source = source, .format = format, .kind = services::ads::RecordKind::Request};
    if (!unit.empty()) q.unit = std::move(unit);
    return network().Count(q);
  }
  std::size_t Shows(services::ads::AdFormat format) {
    return network().Count({.format = format, .kind = services::ads::RecordKind::Show});
  }
  bool Logged(const std::string& line) {
    for (const auto& l : rt().log().recent()) {
      if (l.text == line) return true;
    }
    return false;
  }
};

// Stands for a screen waiting on an ad; what it hears is kept outside it, so a call that should
// never come can still be seen if it does.
class Screen : public engine::Component {};

struct Heard {
  std::vector<bool> rewards;
  int continued = 0;
  std::function<void(bool)> Reward() {
    return [this](bool rewarded) { rewards.push_back(rewarded); };
  }
  std::function<void()> Continue() {
    return [this] { ++continued; };
  }
};

}  // namespace korvadine::test
