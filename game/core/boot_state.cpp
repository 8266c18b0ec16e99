/*
 * Forwards to whichever implementation the current runtime holds, looked up afresh on each call,
 * so callers of the two Record functions need no null check when none is installed.
 */
#include "game/core/boot_state.h"

#include <utility>

#include "engine/installed_hooks.h"

namespace korvadine {

void BootState::Install(std::unique_ptr<BootState> state) { engine::RuntimeHeld<BootState>::Install(std::move(state)); }
BootState* BootState::Installed() { return engine::RuntimeHeld<BootState>::Installed(); }

std::optional<float> BootState::RecordedScreenHeight() {
  BootState* state = Installed();
  return state ? state->ScreenHeight() : std::nullopt;
}

void BootState::RecordCurrentLevel(int level) {
  if (BootState* state = Installed()) state->SetCurrentLevel(level);
}

}  // namespace korvadine
