#pragma once

#include <optional>
#include <string>

#include "game/core/game_types.h"

namespace engine {
class Runtime;
}

namespace korvadine::app {

// A gift or prize as the pop-up showed it.
struct DailyGift {
  SignInGiftType kind = SignInGiftType::Coin;
  std::string shown;  // "X500", or the weapon's name
};

// What one simulated day's rewards gave.
struct DailyRewards {
  std::optional<DailyGift> signIn;    // none: today's gift was already in
  int signInDay = 0;                  // the calendar day collected
  std::optional<DailyGift> freeDraw;  // none: today's free spin was already taken
};

// One day's rewards, taken in the menu scene as a player would, through the windows' own buttons:
// opens the sign-in and collects today's gift if it waits, then opens the lucky draw and takes
// the free spin if there is one, letting the wheel run to its stop; each pop-up is closed once
// it may be and each window closed. Runs frames on `runtime`, at most `limitSeconds` for each
// window; call it between frames. std::runtime_error when the menu or a window is missing or a
// step does not finish in time.
DailyRewards TakeDailyRewards(engine::Runtime& runtime, double limitSeconds = 30);

// "sign-in day 3: X2 (MedicalBag); free draw: AK47 (Gun)" and the like.
std::string Describe(const DailyRewards& rewards);

}  // namespace korvadine::app
