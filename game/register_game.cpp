/*
 * Fills the engine's type registry with the names and fields by which content refers to game
 * components, and lists the widget names that screen code looks up in each template.
 * RegisterGameTypes runs the engine's, the UI's and the kits' own registrations first, then adds
 * the core components directly, then passes the same registry to one function for each game area.
 * WindowWidgetLists stands apart from the registry: it hands out a fixed table that pairs a
 * template path with the name array of a class.
 */
#include "game/register_game.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/navigation/navigation_system.h"
#include "engine/physics/collider.h"
#include "engine/tween/tween_animation.h"
#include "engine/types.h"
#include "engine/ui/register_ui.h"
#include "game/ads/register_ads.h"
#include "game/boot/register_boot.h"
#include "game/combat/register_combat.h"
#include "game/core/audio_manager.h"
#include "game/core/game_types.h"
#include "game/core/game_utility.h"
#include "game/core/weapon_manager.h"
#include "game/match/game_manager.h"
#include "game/match/match_zones.h"
#include "game/match/random_player_position.h"
#include "game/online/leader_board.h"
#include "game/online/leader_board_item.h"
#include "game/online/register_online.h"
#include "game/online/self_profile.h"
#include "game/online/self_profile_head.h"
#include "game/online/self_profile_weapons.h"
#include "game/ui/game_plane.h"
#include "game/ui/gift_popup.h"
#include "game/ui/loading_game.h"
#include "game/ui/luck_draw.h"
#include "game/ui/luck_draw_plane.h"
#include "game/ui/map_choose_btn.h"
#include "game/ui/map_choose_plane.h"
#include "game/ui/map_level_plane.h"
#include "game/ui/map_level_toggle.h"
#include "game/ui/more_game_plane.h"
#include "game/ui/quit_game.h"
#include "game/ui/rate_plane.h"
#include "game/ui/register_screens.h"
#include "game/ui/setting.h"
#include "game/ui/settlement.h"
#include "game/ui/shop_plane.h"
#include "game/ui/sign_in_item.h"
#include "game/ui/sign_in_plane.h"
#include "game/ui/tips.h"
#include "game/ui/try_weapon_plane.h"
#include "game/ui/weapon_choose_in_game.h"
#include "kits/register_kits.h"

namespace korvadine {

// A component is registered either directly here or in one of the area functions at the end. The
// string given to Component or Field is the name content uses, so it has to stay as it is when the
// C++ member behind it is renamed.
void RegisterGameTypes() {
  engine::RegisterAudioTypes();
  engine::RegisterPhysicsTypes();
  engine::RegisterNavigationTypes();
  engine::RegisterTweenTypes();
  engine::ui::RegisterUiTypes();
  kits::RegisterKitTypes();
  // Bound by reference, so the registrations below land in the shared registry and not in a local
  // copy.
  auto& reg = engine::TypeRegistry::Get();
  RegisterEnumNames<GameType>(reg);
  reg.Component<AudioManager>("AudioManager");
  // Component returns an object on which Field calls are chained. The compiler checks the member
  // pointer but not the string beside it, so a misspelt name would still build.
  reg.Component<AudioVolumeRunTimeManager>("AudioVolumeRunTimeManager")
      .Field("isMusic", &AudioVolumeRunTimeManager::isMusic)
      .Field("isAIPlayerGunScript", &AudioVolumeRunTimeManager::isAIPlayerGunScript);
  reg.Component<GameUtility>("GameUtility");
  reg.Component<Tips>("Tips");
  reg.Component<GameManager>("GameManager").Field("MaxPlayerHealth", &GameManager::MaxPlayerHealth);
  // This component and DeathPlaceCheck each have a _localPlayerTag of their own, so the field is
  // registered once for each.
  reg.Component<AddGunBullets>("AddGunBullets").Field("_localPlayerTag", &AddGunBullets::_localPlayerTag);
  reg.Component<DeathPlaceCheck>("DeathPlaceCheck").Field("_localPlayerTag", &DeathPlaceCheck::_localPlayerTag);
  reg.Component<PlayerTrigger>("PlayerTrigger");
  // Field names keep the member's exact spelling, leading underscore included where there is one:
  // _audioSources has it, minTime does not.
  reg.Component<EnvironmentSoundEffect>("EnvironmentSoundEffect")
      .Field("_effectSoundClipList", &EnvironmentSoundEffect::_effectSoundClipList)
      .Field("_audioSources", &EnvironmentSoundEffect::_audioSources)
      .Field("minTime", &EnvironmentSoundEffect::minTime)
      .Field("maxTime", &EnvironmentSoundEffect::maxTime);
  reg.Component<DelayDestroy>("DelayDestroy").Field("delayTime", &DelayDestroy::delayTime);
  reg.Component<DestroyObj>("DestroyObj");
  reg.Component<RandomPlayerPosition>("RandomPlayerPosition")
      .Field("_playerPositionTag", &RandomPlayerPosition::_playerPositionTag);
  // From here on each function receives the registry as an argument and adds the types of its own
  // area.
  RegisterWeaponCatalogueTypes(reg);
  RegisterCombatTypes(reg);
  RegisterCombatBodyTypes(reg);
  RegisterExplosiveTypes(reg);
  RegisterZombieTypes(reg);
  RegisterAimControlTypes(reg);
  RegisterWindowTypes(reg);
  RegisterHudTypes(reg);
  RegisterAdTypes(reg);
  RegisterBootTypes(reg);
  RegisterOnlineTypes(reg);
}

// A template can have several rows, one for each class that looks up widgets in it, and they need
// not be adjacent: UIInterface/SelfProfile has five, while the two for UIInterface/GamePlane lie
// far apart. A reader has to go through all the rows and not stop at the first match. A class can
// also repeat, as GiftPopup does under two templates. SensivitySlider has a single name instead of
// an array, so its row wraps that constant in a span of length 1.
std::span<const WindowWidgetList> WindowWidgetLists() {
  // One row per screen template; add a row with each new screen class.
  static const std::vector<WindowWidgetList> lists{
      {"UIInterface/GamePlane", GamePlane::kWidgetNames},
      {"UIInterface/Settlement", Settlement::kWidgetNames},
      // The trial panel inside the results window.
      {"UIInterface/Settlement", TryWeaponPlane::kWidgetNames},
      {"UIInterface/Loading", LoadingGame::kWidgetNames},
      {"UIInterface/RatePlane", RatePlane::kWidgetNames},
      {"UIInterface/MoreGame", MoreGamePlane::kWidgetNames},
      {"UIInterface/MoreGame", MoreGameItem::kWidgetNames},
      // The online windows, each with the entries made inside it.
      {"UIInterface/LeaderBoard", LeaderBoard::kWidgetNames},
      {"UIInterface/LeaderBoard", LeaderBoardItem::kWidgetNames},
      {"UIInterface/SelfProfile", SelfProfile::kWidgetNames},
      {"UIInterface/SelfProfile", ChangeHeadPlane::kWidgetNames},
      {"UIInterface/SelfProfile", HeadIconItem::kWidgetNames},
      {"UIInterface/SelfProfile", ChangeWeaponPlane::kWidgetNames},
      {"UIInterface/SelfProfile", WeaponItem_Profile::kWidgetNames},
      // The weapon shop, and the HUD's weapon choice with its entries.
      {"UIInterface/ShopPlane", ShopPlane::kWidgetNames},
      {"UIInterface/GamePlane", WeaponChooseInGame::kWidgetNames},
      {"Game/WeaponChooseItemInGame", WeaponChooseItemInGame::kWidgetNames},
      // The lobby with its level select, each map button and the level toggle.
      {"UIInterface/MapChoosePlane", MapChoosePlane::kWidgetNames},
      {"UIInterface/MapChoosePlane", MapLevelPlane::kWidgetNames},
      {"UIInterface/MapChoosePlane", MapChooseBtn::kWidgetNames},
      {"Map/Toggle_Map", MapLevelToggle::kWidgetNames},
      {"UIInterface/Setting", Setting::kWidgetNames},
      {"UIInterface/Setting", std::span<const std::string_view>(&SensivitySlider::kTextName, 1)},
      {"UIInterface/QuitGame", QuitGame::kWidgetNames},
      // The daily rewards: the sign-in calendar with its days, the lucky draw with its wheel.
      {"UIInterface/SignInPlane", SignInPlane::kWidgetNames},
      {"UIInterface/SignInPlane", SignInItem::kWidgetNames},
      {"UIInterface/SignInPlane", GiftPopup::kWidgetNames},
      {"UIInterface/LuckDrawPlane", LuckDrawPlane::kWidgetNames},
      {"UIInterface/LuckDrawPlane", LuckDraw::kWidgetNames},
      {"UIInterface/LuckDrawPlane", GiftPopup::kWidgetNames},
  };
  // The returned span only points into the vector. It stays valid after the call because the
  // vector is static, and being const it never grows and moves its rows.
  return lists;
}

}  // namespace korvadine
