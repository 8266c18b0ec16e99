#include "kits/fpc/player_damage_handler.h"

#include "kits/fpc/player_event_hub.h"

namespace kits {

PlayerEventHub* PlayerDamageHandler::hub() const { return GetComponentInParent<PlayerEventHub>(); }

void PlayerDamageHandler::Awake() {
  if (PlayerEventHub* h = hub()) h->Health = maxHealth;
}

void PlayerDamageHandler::Damage(float amount) {
  PlayerEventHub* h = hub();
  if (!h || h->Dead.Active()) return;
  h->Health -= amount;
  if (onDamaged) onDamaged(amount);
  // Forced start: a block left on Dead must never keep a player at zero health alive.
  if (h->Health <= 0 && !h->Dead.Active()) h->Dead.Start();
}

void PlayerDamageHandler::Revive() {
  PlayerEventHub* h = hub();
  if (!h) return;
  h->Health = maxHealth;
  h->Dead.Stop();
}

}  // namespace kits
