// The match driver's part in the weapon loop: when a magazine runs dry, and the scoped weapon's
// slower reload.
#include "game/match/game_manager.h"
#include "kits/fpc/player_event_hub.h"
#include "kits/fpc/weapon_handler.h"

namespace korvadine {

namespace {
// Seconds from an empty magazine to the reload of a weapon without a scope.
constexpr double kReloadDelay = 0.3;
// Seconds from raising the scope to the check for an empty magazine.
constexpr double kZoomReloadCheck = 1.0;
}  // namespace

void GameManager::TryReload() {
  auto reload = [this] {
    if (_WeaponHandler) _WeaponHandler->TryAutoReload();
  };
  if (!_isSniper) {
    DelayTimeCallBack(kReloadDelay, reload);
    return;
  }
  // The scope comes down first, then the reload; both wait for the bolt and give up once the
  // scoped weapon is no longer in hand.
  DelayTimeCallBack(_weaponReloadSleep, [this, reload] {
    if (!_isSniper) return;
    if (_isSniperZoom && _vp_FPPlayer_event) _vp_FPPlayer_event->Zoom.TryStop();
    DelayTimeCallBack(_weaponReloadSleep, [this, reload] {
      if (_isSniper) reload();
    });
  });
}

bool GameManager::IsPlayerReloadWeapon() const { return _vp_FPPlayer_event && _vp_FPPlayer_event->Reload.Active(); }

void GameManager::SetIsSniperZoom(bool value) {
  _isSniperZoom = value;
  if (!value) return;
  DelayTimeCallBack(kZoomReloadCheck, [this] {
    if (_isSniper && !IsPlayerDead() && _vp_FPPlayer_event && _vp_FPPlayer_event->CurrentWeaponAmmoCount() <= 0 &&
        _WeaponHandler) {
      _WeaponHandler->TryAutoReload();
    }
  });
}

}  // namespace korvadine
