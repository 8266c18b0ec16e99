#pragma once

#include <memory>
#include <string_view>

namespace korvadine {

// Names of the custom analytics events.
struct Analytics {
  static constexpr std::string_view revivalSuccess = "Event_Game_WatchAds_Revival_Success";
  // Before a rewarded video is shown and after it paid out; the screen appends its own suffix.
  static constexpr std::string_view watchRewardVideoAds = "Event_WatchRewardVideoAds";
  static constexpr std::string_view watchVideoAdsSuccess = "Event_WatchVideoAdsSuccess";
};

// Where custom analytics events go. The online subsystem installs its implementation; while none
// is installed events are dropped.
class AnalyticsSink {
 public:
  virtual ~AnalyticsSink() = default;
  virtual void TriggerCustomEvent(std::string_view eventName) = 0;

  // Held by the current runtime from then on; replaces any earlier one.
  static void Install(std::unique_ptr<AnalyticsSink> sink);
  static AnalyticsSink* Installed();
  // Sends through the installed sink, if any.
  static void Send(std::string_view eventName);
};

}  // namespace korvadine
