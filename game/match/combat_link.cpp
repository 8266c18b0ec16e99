/*
 * Moves the given implementation into the runtime's holder for this interface and reads it back
 * from there.
 */
#include "game/match/combat_link.h"

#include <utility>

#include "engine/installed_hooks.h"

namespace korvadine {

void CombatLink::Install(std::unique_ptr<CombatLink> value) {
  engine::RuntimeHeld<CombatLink>::Install(std::move(value));
}
CombatLink* CombatLink::Installed() { return engine::RuntimeHeld<CombatLink>::Installed(); }

}  // namespace korvadine
