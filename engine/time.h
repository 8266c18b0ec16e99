#pragma once

#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace engine {

// Times closer than this are the same instant: sums of frame steps drift in the last bits.
inline constexpr double kTimeEpsilon = 1e-9;

// Frame clock of one runtime. Scaled time drives gameplay and routines; unscaled time does not
// stop when the game is paused through the time scale.
class Time {
 public:
  static constexpr double kFixedDeltaTime = 0.02;

  double deltaTime() const { return deltaTime_; }
  double unscaledDeltaTime() const { return unscaledDeltaTime_; }
  double time() const { return time_; }
  double unscaledTime() const { return unscaledTime_; }
  double realtimeSinceStartup() const { return unscaledTime_; }
  double fixedDeltaTime() const { return fixedDeltaTime_; }
  double fixedTime() const { return fixedTime_; }
  std::uint64_t frameCount() const { return frameCount_; }
  double timeScale() const { return timeScale_; }
  void SetTimeScale(double scale) {
    if (!std::isfinite(scale) || scale < 0) {
      throw std::invalid_argument("time scale must be finite and zero or positive");
    }
    timeScale_ = scale;
  }
  void SetFixedDeltaTime(double dt) {
    if (!std::isfinite(dt) || dt <= 0) {
      throw std::invalid_argument("fixed delta time must be finite and positive");
    }
    fixedDeltaTime_ = dt;
  }
  // Frame-rate request from the game; headless runs only record it.
  int targetFrameRate = -1;

 private:
  friend class Runtime;
  double deltaTime_ = 0;
  double unscaledDeltaTime_ = 0;
  double time_ = 0;
  double unscaledTime_ = 0;
  double fixedDeltaTime_ = kFixedDeltaTime;
  double fixedTime_ = 0;
  std::uint64_t frameCount_ = 0;
  double timeScale_ = 1;
};

}  // namespace engine
