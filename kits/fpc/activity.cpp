/*
 * Switches a named state on and off, with the Try forms checking conditions and the block before
 * calling the plain ones.
 */
#include "kits/fpc/activity.h"

#include "engine/runtime.h"

namespace kits {

namespace {
bool AllAgree(const std::vector<std::function<bool()>>& conditions) {
  for (const auto& condition : conditions) {
    // Empty functions are skipped, and an empty list agrees.
    if (condition && !condition()) return false;
  }
  return true;
}
}  // namespace

double Activity::Now() const {
  if (clock_) return clock_->time();
  const engine::Runtime* rt = engine::Runtime::CurrentOrNull();
  return rt ? rt->time().time() : 0;
}

bool Activity::Blocked() const { return Now() < blockedUntil_; }

bool Activity::TryStart() {
  if (active_ || Blocked() || !AllAgree(startConditions)) return false;
  Start();
  return true;
}

bool Activity::TryStop() {
  if (!active_ || !AllAgree(stopConditions)) return false;
  Stop();
  return true;
}

void Activity::Start() {
  if (active_) return;
  active_ = true;
  onStart.Invoke();
}

// The block is set even when inactive. Stop(2) at time 10 refuses TryStart until 12, while Stop()
// ends any earlier block.
void Activity::Stop(double blockSeconds) {
  blockedUntil_ = Now() + blockSeconds;  // replaces any earlier block
  if (!active_) return;
  active_ = false;
  onStop.Invoke();
}

}  // namespace kits
