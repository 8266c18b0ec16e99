#pragma once

#include <functional>
#include <optional>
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
  // Unprefixed device-store marker: the phone-dependent sensitivity was applied on this install.
  static constexpr std::string_view kSensivityChangedKey = "IsChangedSensivity";

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;

  // At most once every three finished matches, and never once the player rated.
  bool IsCanShowRatePlane();
  // Waits `time` seconds of game time on this object, then calls `callback`.
  void DelayTimeCallback(float time, std::function<void()> callback);

  // The interface language for a system language name; English for any name not listed.
  static GameLanguage LanguageOfSystem(std::string_view systemLanguage);
  // The API level from an operating-system description: the two characters after the first '-'
  // (or the first two without one); none when they are not two digits.
  static std::optional<int> ParseApiLevel(std::string_view operatingSystem);

  // One frame of the frame-rate measurement (run every frame when GameConfig::isShowFps).
  void MeasureFrameRate(float deltaTime);
  // The line the frame-rate display shows.
  std::string FpsText() const;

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
  void ChooseLanguage();
  // Classifies the phone by API level; true when it is a strong one (quality level 1).
  bool IsChangeLevel();
  // Once per install: the look sensitivity or the AI aiming quality for the phone.
  void ChangeSensivityBySystemVersion();
  engine::Routine ScheduleReminders();
  engine::Routine DelayTimeRoutine(float time, std::function<void()> callback);
};

}  // namespace korvadine
