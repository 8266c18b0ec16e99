/*
 * Applies damage to the hub's health and carries the player from zero health to Dead. Damage asks
 * the game's hook first, and a token marks the one reply still awaited; Answer, or Damage itself,
 * clears it before calling Die. Die then starts Dead at once or through a delayed routine. Raising
 * health above zero cancels both the awaited reply and the delayed death.
 */
#include "kits/fpc/player_damage_handler.h"

#include <algorithm>
#include <utility>

#include "engine/runtime.h"
#include "kits/fpc/fpc_hooks.h"
#include "kits/fpc/player_event_hub.h"

namespace kits {

PlayerEventHub* PlayerDamageHandler::hub() const { return GetComponentInParent<PlayerEventHub>(); }

void PlayerDamageHandler::Awake() {
  if (PlayerEventHub* h = hub()) h->Health = maxHealth;
}

float PlayerDamageHandler::CurrentHealth() const {
  const PlayerEventHub* h = hub();
  return h ? h->Health : 0;
}

void PlayerDamageHandler::Damage(float amount) {
  PlayerEventHub* h = hub();
  if (!enabled() || !h || h->Health <= 0 || h->Dead.Active()) return;
  FpcHooks& hooks = FpcHooksOf(runtime());
  hooks.PlayerHurt(amount);
  h->Health = std::min(h->Health - amount, maxHealth);
  if (h->Health > 0) return;
  const std::uint64_t token = nextToken_++;
  // Stored before the hook runs, so a reply given inside the call already matches; it resets this
  // to 0 and the check below then skips a second death.
  answerToken_ = token;
  // The hook may answer inside the call; only a reply still awaited leads to the death here.
  if (!hooks.PlayerHealthGone(DeathAnswer(*this, token)) && answerToken_ == token) {
    answerToken_ = 0;
    Die();
  }
}

void PlayerDamageHandler::Answer(std::uint64_t token, bool revived) {
  if (token == 0 || token != answerToken_) return;
  answerToken_ = 0;
  if (!revived) Die();
}

void PlayerDamageHandler::Die() {
  PlayerEventHub* h = hub();
  if (!h || h->Dead.Active() || delayedDeath_.valid()) return;
  // A maximum of 0 or less skips the draw and kills at once; a negative minimum is raised to 0.
  const float delay = maxDeathDelay > 0 ? runtime().random().Range(std::max(0.0f, minDeathDelay), maxDeathDelay) : 0;
  if (delay <= 0) {
    DieNow();
    return;
  }
  delayedDeath_ = engine::Delay(*this, delay, [this] {
    delayedDeath_ = {};
    DieNow();
  });
}

void PlayerDamageHandler::DieNow() {
  // Forced start: a block left on Dead must never keep a player at zero health alive.
  if (PlayerEventHub* h = hub(); h && !h->Dead.Active()) h->Dead.Start();
}

void PlayerDamageHandler::CallOffDeath() {
  answerToken_ = 0;
  if (delayedDeath_.valid()) StopCoroutine(std::exchange(delayedDeath_, {}));
}

void PlayerDamageHandler::SetHealth(float value) {
  PlayerEventHub* h = hub();
  if (!h) return;
  h->Health = std::min(value, maxHealth);
  if (h->Health > 0) CallOffDeath();
}

void PlayerDamageHandler::Revive() {
  // Health comes first, so a waiting death is called off before Dead ends.
  SetHealth(maxHealth);
  if (PlayerEventHub* h = hub()) h->Dead.Stop();
}

}  // namespace kits
