#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/object.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "game/core/game_types.h"

namespace korvadine {

// The persistent boot object: does the start-up work once per process and then carries the
// small flags the menu, the level chooser and the results window pass across scene loads.
class LoadingOnces : public engine::Component {
 public:
  static engine::Ref<LoadingOnces> Instance;
  // Finished matches between two offers of the rating prompt.
  static constexpr int kRatePlaneEveryMatches = 3;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;

  // At most once every three finished matches, and never once the player rated.
  bool IsCanShowRatePlane();
  // Waits `time` seconds of game time on this object, then calls `callback`.
  void DelayTimeCallback(float time, std::function<void()> callback);

  bool isLogEnabled = true;
  GameLanguage currentGameLanguage = GameLanguage::English;
  float screenWidth = 0;
  float screenHeight = 0;
  int currentLevel = 0;
  bool isToNextLevel = false;
  bool isRetryCurrentLevel = false;
  bool isShowAdsFromSettlement = false;
  bool isFirstAppShowHighRecommented = false;
  int alreadyPlayTimes_AdHighly = 0;
  int InGamePlayTimes = 0;
  int lastShowRatePlane = 0;
  bool isLocalPlayerRateUs = false;
  float fpsMeasuringDelta = 1.0f;
  float timePassed = 0;
  int m_FrameCount = 0;
  float m_FPS = 0;

 private:
  engine::Routine DelayTimeRoutine(float time, std::function<void()> callback);
};

}  // namespace korvadine
