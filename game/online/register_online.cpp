/*
 * Gives the type registry a string name for each online component and, where a component carries
 * adjustable data, a string key tied to the matching member. RegisterGameTypes calls it after the
 * other registrations and passes in the registry, so no state is kept here.
 */
#include "game/online/register_online.h"

#include "game/online/crashlytics_init.h"
#include "game/online/leader_board.h"
#include "game/online/leader_board_item.h"
#include "game/online/play_fab_manager.h"
#include "game/online/self_profile.h"
#include "game/online/self_profile_head.h"
#include "game/online/self_profile_weapons.h"

namespace korvadine {

void RegisterOnlineTypes(engine::TypeRegistry& reg) {
  reg.Component<CrashlyticsInit>("CrashlyticsInit");
  reg.Component<PlayFabManager>("PlayFabManager");
  // The key is plain text beside a member pointer, so renaming a member in C++ leaves its key
  // unchanged; anything that looks fields up by key depends on that text.
  reg.Component<LeaderBoard>("LeaderBoard")
      .Field("_leaderBoardItem", &LeaderBoard::_leaderBoardItem)
      .Field("_loadingImgUpdateTime", &LeaderBoard::_loadingImgUpdateTime);
  reg.Component<LeaderBoardItem>("LeaderBoardItem")
      .Field("_firstColor", &LeaderBoardItem::_firstColor)
      .Field("_secondColor", &LeaderBoardItem::_secondColor)
      .Field("_thirdColor", &LeaderBoardItem::_thirdColor)
      .Field("_defaultColor", &LeaderBoardItem::_defaultColor);
  reg.Component<SelfProfile>("SelfProfile");
  // Only the prefab is exposed, since the icon list and both indices are filled at run time.
  reg.Component<ChangeHeadPlane>("ChangeHeadPlane").Field("_headIconItemPrefab", &ChangeHeadPlane::_headIconItemPrefab);
  reg.Component<HeadIconItem>("HeadIconItem");
  reg.Component<ChangeWeaponPlane>("ChangeWeaponPlane")
      .Field("_weaponItemPrefab", &ChangeWeaponPlane::_weaponItemPrefab);
  reg.Component<WeaponItem_Profile>("WeaponItem_Profile")
      .Field("_unOwnedColor_WeaponBg", &WeaponItem_Profile::_unOwnedColor_WeaponBg)
      .Field("_unOwnedColor_WeaponName", &WeaponItem_Profile::_unOwnedColor_WeaponName)
      .Field("_ownedColor_WeaponBg", &WeaponItem_Profile::_ownedColor_WeaponBg)
      .Field("_ownedColor_WeaponName", &WeaponItem_Profile::_ownedColor_WeaponName);
}

}  // namespace korvadine
