#pragma once

#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/listeners.h"

namespace engine {
class Time;
}

namespace kits {

// A named on/off state of the player (dead, attacking, zooming, reloading) that other parts
// start, stop and listen to. Conditions may veto the Try forms; the plain forms always act.
class Activity {
 public:
  explicit Activity(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  bool Active() const { return active_; }
  // True while a Stop(blockSeconds) still refuses TryStart.
  bool Blocked() const;

  // Refused while active, blocked, or when a start condition says no.
  bool TryStart();
  // Refused while inactive or when a stop condition says no.
  bool TryStop();
  // Starts regardless of conditions and blocks; does nothing if already active.
  void Start();
  // Stops (if active) and refuses TryStart for blockSeconds of game time from now, replacing
  // any earlier block.
  void Stop(double blockSeconds = 0);

  // Game clock for blocking; without one the current runtime's clock is used.
  void SetClock(const engine::Time* clock) { clock_ = clock; }

  std::vector<std::function<bool()>> startConditions;
  std::vector<std::function<bool()>> stopConditions;
  // Add listeners with an owner where it can die before the hub.
  engine::Listeners<> onStart;
  engine::Listeners<> onStop;

 private:
  double Now() const;

  std::string name_;
  bool active_ = false;
  double blockedUntil_ = -std::numeric_limits<double>::infinity();
  const engine::Time* clock_ = nullptr;
};

}  // namespace kits
