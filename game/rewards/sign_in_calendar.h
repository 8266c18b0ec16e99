#pragma once

#include <vector>

namespace korvadine {

class WeaponItem;
class WeaponManager;

// The seven-day sign-in calendar's rules on the archive and the device clock; the window shows them.
class SignInCalendar {
 public:
  static constexpr int kDays = 7;
  // A weapon day with nothing left to win gives this many grenades.
  static constexpr int kFallbackGrenadeNum = 10;

  struct Shown {
    int nextRewardDay;     // the day to mark: today's while it waits, else the day just collected
    bool isRecievedToday;  // today's gift is in
  };

  // The day rule. After the seventh gift the calendar starts over at day 1 (stored); missed days
  // do not reset it, only collecting moves it on.
  static Shown UpdateSignInDay();
  // While today's gift waits: the lobby's badge.
  static bool IsGiftWaiting();
  // Today's gift is in: the next day, and the device clock's time stamp.
  static void RecordCollected();

  // The weapon a weapon day gives: the cheapest listed one (then by catalogue position) that is
  // neither owned nor a grenade; none when every one is owned.
  static const WeaponItem* NextRewardWeapon(const WeaponManager& weapons);
  // The weapons a special day shows in turn, by their sign-in order.
  static std::vector<const WeaponItem*> PreviewWeapons(const WeaponManager& weapons);
};

}  // namespace korvadine
