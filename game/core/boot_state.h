#pragma once

#include <memory>
#include <optional>

namespace korvadine {

// What lower layers read from, or leave on, the persistent boot object. The boot subsystem
// installs its implementation; while none is installed, or its object is gone (a match started
// without the splash), reads answer nothing and writes are dropped.
class BootState {
 public:
  virtual ~BootState() = default;
  // The screen height the splash measured; none before it has.
  virtual std::optional<float> ScreenHeight() = 0;
  // The level of the match last started, for the level chooser and the results window.
  virtual void SetCurrentLevel(int level) = 0;

  // Held by the current runtime from then on; replaces any earlier one.
  static void Install(std::unique_ptr<BootState> state);
  static BootState* Installed();
  // Through the installed state, if any.
  static std::optional<float> RecordedScreenHeight();
  static void RecordCurrentLevel(int level);
};

}  // namespace korvadine
