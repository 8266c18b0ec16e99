/*
 * Turns held buttons, explicit presses and the auto-attack hook into starts and stops of the hub's
 * Attack. Update compares what is wanted with firing_, which records whether this input started
 * Attack, so it does not stop one begun elsewhere. PressAttack and ReleaseAttack act at once, and
 * Update retries what the hub refused.
 */
#include "kits/fpc/player_input.h"

#include "engine/runtime.h"
#include "kits/fpc/fpc_hooks.h"
#include "kits/fpc/player_event_hub.h"
#include "kits/touch/touch_button.h"

namespace kits {

PlayerEventHub* PlayerInput::hub() const { return GetComponentInParent<PlayerEventHub>(); }

void PlayerInput::SetAllowGameplayInput(bool allow) {
  allowGameplayInput = allow;
  if (!allow) {
    pressed_ = false;
    firing_ = false;
    if (PlayerEventHub* h = hub()) h->Attack.TryStop();
  }
}

bool PlayerInput::PressAttack() {
  if (!allowGameplayInput) return false;
  // Remembered even if the start below is refused, so Update keeps trying until the release.
  pressed_ = true;
  PlayerEventHub* h = hub();
  if (!h || !h->Attack.TryStart()) return false;
  firing_ = true;
  return true;
}

bool PlayerInput::ReleaseAttack() {
  if (!allowGameplayInput) return false;
  pressed_ = false;
  PlayerEventHub* h = hub();
  if (!h || !h->Attack.TryStop()) return false;
  firing_ = false;
  return true;
}

bool PlayerInput::ButtonHeld() const {
  const std::uint64_t frame = runtime().time().frameCount();
  if ((!buttons_[0] || !buttons_[1]) && (buttonsLookedUpAt_ == 0 || frame >= buttonsLookedUpAt_ + kLookupEvery)) {
    // Stored plus one so a lookup on frame 0 is not mistaken for never; a lookup on frame 100
    // stores 101 and allows the next on frame 131.
    buttonsLookedUpAt_ = frame + 1;
    const char* names[] = {TouchButton::kAttackName, TouchButton::kAttackSecondName};
    for (int i = 0; i < 2; ++i) {
      if (buttons_[i]) continue;
      if (engine::GameObject* o = runtime().Find(names[i])) buttons_[i] = o->GetComponent<TouchButton>();
    }
  }
  for (const auto& b : buttons_) {
    if (b && b->isHeld()) return true;
  }
  return false;
}

bool PlayerInput::WantsFire() const { return pressed_ || ButtonHeld() || FpcHooksOf(runtime()).AutoAttack(); }

void PlayerInput::Update() {
  PlayerEventHub* h = hub();
  if (!h) return;
  if (firing_ && !h->Attack.Active()) firing_ = false;  // stopped elsewhere (a grenade's block)
  const bool want = allowGameplayInput && WantsFire();
  if (want && !firing_ && !h->Attack.Active()) {
    firing_ = h->Attack.TryStart();
  } else if (!want && firing_) {
    // A refused stop leaves firing_ set, and the next frame tries again.
    if (h->Attack.TryStop()) firing_ = false;
  }
}

}  // namespace kits
