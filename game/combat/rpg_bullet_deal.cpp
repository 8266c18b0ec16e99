/*
 * Each frame, seeks the player's hub among the parents until found, then hides the rocket when the
 * current weapon's loaded and spare counts are both zero.
 */
#include "game/combat/rpg_bullet_deal.h"

#include "engine/runtime.h"
#include "kits/fpc/player_event_hub.h"

namespace korvadine {

void RPGBulletDeal::Update() {
  if (!player) player = GetComponentInParent<kits::PlayerEventHub>();
  kits::PlayerEventHub* hub = player.get();
  if (!hub || hub->Dead.Active()) return;
  if (hub->CurrentWeaponAmmoCount() != 0 || hub->CurrentWeaponClipCount() != 0) return;
  if (bullet && bullet->activeSelf()) bullet->SetActive(false);
}

}  // namespace korvadine
