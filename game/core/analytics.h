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
  static constexpr std::string_view playMapLevel = "Event_PlayMapLevel";
  static constexpr std::string_view playMapLevelSuccess = "Event_PlayMapLevelSuccess";
  // + "_" + the map's name.
  static constexpr std::string_view unlockMapLevelPlane = "Event_Unlock_MapLevelPlane";
  static constexpr std::string_view startPlayMapEvent = "Event_Start_Play_Map_";
  static constexpr std::string_view endPlayMapEvent = "Event_GameEnd_Play_Map_";
  static constexpr std::string_view playChallengeStart = "Event_Play_Challenge_Start";
  // + "_" + the number of the wave that follows the cleared one.
  static constexpr std::string_view playChallengeSuccess = "Event_Play_Challenge_Success";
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
