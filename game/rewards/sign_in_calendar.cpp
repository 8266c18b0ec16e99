/*
 * Keeps the sign-in day in the archive and picks the weapons the calendar gives or shows. The
 * stored day is the next one to collect, so UpdateSignInDay steps back by one once today's gift is
 * in.
 */
#include "game/rewards/sign_in_calendar.h"

#include <algorithm>

#include "game/core/archive_data.h"
#include "game/core/game_utility.h"
#include "game/core/weapon_item.h"
#include "game/core/weapon_manager.h"

namespace korvadine {

SignInCalendar::Shown SignInCalendar::UpdateSignInDay() {
  ArchiveData* archive = ArchiveData::GetInstance();
  int day = archive->GetSignInDay();
  // Despite the function's name, true is taken to mean that today's gift was already received.
  const bool received = GameUtility::IsCanSignInDayToday();
  // After the seventh gift the stored day is 8. For the rest of that day 8 - 1 = 7 is shown; the
  // restart at 1 waits until a new gift is due.
  if (!received && day > kDays) {
    day = 1;
    archive->SetSignInDay(day);
  }
  return {day - (received ? 1 : 0), received};
}

bool SignInCalendar::IsGiftWaiting() { return !GameUtility::IsCanSignInDayToday(); }

void SignInCalendar::RecordCollected() {
  ArchiveData* archive = ArchiveData::GetInstance();
  archive->SetSignInDay(archive->GetSignInDay() + 1);
  archive->SetLastSignInTimeStamp(GameUtility::ConvertDateTimeInt(GameUtility::LocalNow()));
}

const WeaponItem* SignInCalendar::NextRewardWeapon(const WeaponManager& weapons) {
  // A copy is sorted, so the manager's own list keeps its order.
  std::vector<const WeaponItem*> listed = weapons.signInRewardWeaponList;
  std::stable_sort(listed.begin(), listed.end(), [](const WeaponItem* a, const WeaponItem* b) {
    return a->price != b->price ? a->price < b->price : a->weaponIndex < b->weaponIndex;
  });
  for (const WeaponItem* w : listed) {
    if (!w->owned && w->weaponType != WeaponType::Grenade) return w;
  }
  return nullptr;
}

std::vector<const WeaponItem*> SignInCalendar::PreviewWeapons(const WeaponManager& weapons) {
  std::vector<const WeaponItem*> listed = weapons.signInRewardWeaponList;
  std::stable_sort(listed.begin(), listed.end(), [](const WeaponItem* a, const WeaponItem* b) {
    return a->signInRewardWakes < b->signInRewardWakes;
  });
  return listed;
}

}  // namespace korvadine
