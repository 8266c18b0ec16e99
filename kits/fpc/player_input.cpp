#include "kits/fpc/player_input.h"

#include "kits/fpc/player_event_hub.h"

namespace kits {

PlayerEventHub* PlayerInput::hub() const { return GetComponentInParent<PlayerEventHub>(); }

void PlayerInput::SetAllowGameplayInput(bool allow) {
  allowGameplayInput = allow;
  if (!allow) {
    if (PlayerEventHub* h = hub()) h->Attack.TryStop();
  }
}

bool PlayerInput::PressAttack() {
  if (!allowGameplayInput) return false;
  PlayerEventHub* h = hub();
  return h && h->Attack.TryStart();
}

bool PlayerInput::ReleaseAttack() {
  if (!allowGameplayInput) return false;
  PlayerEventHub* h = hub();
  return h && h->Attack.TryStop();
}

}  // namespace kits
