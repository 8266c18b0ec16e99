#pragma once

#include <functional>
#include <memory>
#include <string>

namespace korvadine {

// What the match driver asks of the screens. The window layer sits above the match and installs
// its implementation; while none is installed the calls only log.
class MatchScreens {
 public:
  virtual ~MatchScreens() = default;
  // The HUD's floating match tip.
  virtual void UpdateShowTips(const std::string& text) = 0;
  // Pushes the results window with the outcome and the seconds left on the clock.
  virtual void PushSettlement(bool isSuccess, int gameTime) = 0;
  // The HUD's defuse bar, while the player stands in a bomb's zone; the bar's end calls
  // GameManager::C4ExplosionDoDestroy.
  virtual void OnPlayerEnterC4Area() = 0;
  virtual void OnPlayerExitC4Area() = 0;
  // Whether the HUD may still offer a revival this match (a death zone takes it away).
  virtual void SetShowRevival(bool isShow) = 0;
  // The HUD's refill (or reload) bar: after `seconds`, while GameManager::isReloadWeaponBullet
  // still holds, it calls GameManager::AddBullets when `isRefill`; stopping it clears the flag.
  virtual void WeaponReloadUIStart(float seconds, bool isRefill) = 0;
  virtual void WeaponReloadUIStop() = 0;
  // The HUD's red flash: the player took damage.
  virtual void ShowHurtImage() = 0;
  // The player's health ran out. True when a HUD took the question: it then calls `answer` once,
  // with true when the player was revived (possibly before returning). False: nobody will answer.
  virtual bool RevivalPlaying(std::function<void(bool)> answer) = 0;

  // Held by the current runtime from then on; replaces any earlier one.
  static void Install(std::unique_ptr<MatchScreens> screens);
  static MatchScreens* Installed();
};

}  // namespace korvadine
