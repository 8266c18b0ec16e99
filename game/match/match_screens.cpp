/*
 * Keeps the installed screens in the runtime's holder, where the match code looks them up on each
 * use.
 */
#include "game/match/match_screens.h"

#include <utility>

#include "engine/installed_hooks.h"

namespace korvadine {

void MatchScreens::Install(std::unique_ptr<MatchScreens> value) {
  engine::RuntimeHeld<MatchScreens>::Install(std::move(value));
}
MatchScreens* MatchScreens::Installed() { return engine::RuntimeHeld<MatchScreens>::Installed(); }

}  // namespace korvadine
