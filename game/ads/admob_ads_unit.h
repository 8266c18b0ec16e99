#pragma once

#include <string>
#include <string_view>

#include "engine/object.h"
#include "engine/routine.h"

namespace engine {
class Runtime;
}

namespace korvadine {

// The build setting `key`; empty, with the error logged, when the settings cannot be read (the
// ads then stay away and play goes on).
std::string AdSetting(engine::Runtime& runtime, std::string_view key);

// What every fallback ad unit of the ad-network SDK shares: its unit id (a build setting), and
// the one re-request timer that is armed when it is asked for an ad it does not have.
class AdmobAdsUnit : public engine::Component {
 public:
  std::string adUnitId;  // read from the build settings when created
  float requestTimeInterval;
  bool isLoaded = false;
  engine::RoutineHandle delayTimeCoroutine{};

  // True when loaded; otherwise arms the re-request timer (unless it runs) and answers false.
  virtual bool IsAdsLoaded();

  void Awake() override;

 protected:
  AdmobAdsUnit(std::string_view unitSetting, float interval)
      : requestTimeInterval(interval), _unitSetting(unitSetting) {}

  // Sends one request for this unit's ad.
  virtual void Request() = 0;
  bool IsRequestTimerRunning() const;
  // After requestTimeInterval seconds of game time: forgets the handle and requests again.
  void ArmRequestTimer();
  void StopRequestTimer();
  void LogFailure(std::string_view prefix, const std::string& message);

 private:
  std::string_view _unitSetting;
};

}  // namespace korvadine
