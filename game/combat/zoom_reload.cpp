/*
 * Asks for a delayed reload when a shot finds the magazine empty.
 */
#include "game/combat/zoom_reload.h"

#include "game/match/game_manager.h"
#include "kits/fpc/weapon.h"

namespace korvadine {

double ZoomReload::EmptyBankReloadDelay() {
  const GameManager* gm = GameManager::Instance.get();
  // Tested before the plain sniper flag, which would otherwise give the shorter wait while scoped.
  if (gm && gm->IsSniperZoom()) return kScopeUpReloadDelay;
  if (gm && gm->IsSniper()) return kSniperReloadDelay;
  return kAutoReloadDelay;
}

bool ZoomReload::DoRemoveUnits(kits::Weapon& bank, int amount) {
  // Checked before the base call removes units, so firing the last round does not count as empty.
  if (bank.roundsLoaded <= 0) ScheduleAutoReload(EmptyBankReloadDelay());
  return Inventory::DoRemoveUnits(bank, amount);
}

}  // namespace korvadine
