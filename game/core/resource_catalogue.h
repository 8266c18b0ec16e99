#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "engine/asset.h"
#include "game/core/game_types.h"
#include "game/core/mode_table.h"

// Where every asset the game fetches lives, written once: the resource manager's getters read
// these entries, and the content check walks the same table.
namespace korvadine::catalogue {

struct Entry {
  std::string_view path;  // an asset, or a folder when it ends in "/"
  engine::AssetKind kind;
  std::size_t minCount = 1;                   // a folder holds at least this many
  std::span<const char* const> members = {};  // a folder holds each of these by name
  // Its content arrives with a subsystem not built yet, so the check does not demand it today.
  bool pending = false;

  constexpr bool IsFolder() const { return !path.empty() && path.back() == '/'; }
};

namespace detail {
template <NamedEnum E, std::size_t From = 0>
constexpr auto NamesOf() {
  constexpr auto& table = EnumNames<E>::table;
  std::array<const char*, table.size() - From> names{};
  for (std::size_t i = From; i < table.size(); ++i) names[i - From] = table[i].name;
  return names;
}
template <std::size_t A, std::size_t B>
constexpr auto Concat(const std::array<const char*, A>& a, const std::array<const char*, B>& b) {
  std::array<const char*, A + B> out{};
  for (std::size_t i = 0; i < A; ++i) out[i] = a[i];
  for (std::size_t i = 0; i < B; ++i) out[A + i] = b[i];
  return out;
}

inline constexpr auto kHitEffectNames = NamesOf<HitEffect>();
inline constexpr auto kClipNames = Concat(NamesOf<SoundType>(), NamesOf<MusicType>());
inline constexpr auto kStarModeNames = kStarSpriteModeNames;
inline constexpr auto kWeaponTypeNames = NamesOf<WeaponType>();
inline constexpr auto kGiftTypeNames = NamesOf<SignInGiftType>();
inline constexpr auto kBoardTypeNames = NamesOf<LeaderBoardType>();
inline constexpr std::array<const char*, 2> kModeStateNames{"Selected", "UnSelected"};
inline constexpr std::array<const char*, 3> kRankNames{"Rank1", "Rank2", "Rank3"};
inline constexpr auto kWindowNames = NamesOf<UIType, 1>();  // every window but UnKnown
}  // namespace detail

using engine::AssetKind;

// ---- match ----
inline constexpr Entry kHitEffects{"Game/Effect/", AssetKind::Template, 1, detail::kHitEffectNames};
inline constexpr Entry kWaveDigits{"Game/WaveNum/", AssetKind::SpriteHolder, 10};  // one per digit
inline constexpr Entry kC4Explosion{"Game/C4/C4", AssetKind::Template, 1, {}};
inline constexpr Entry kC4DefuseExplosion{"Game/C4/C4_Defuse", AssetKind::Template, 1, {}};
inline constexpr Entry kEnemies{"Game/Enemy/", AssetKind::Template, 3, {}};
inline constexpr Entry kHumanZombies{"Game/Zombie_Varnok/", AssetKind::Template, 2, {}};
inline constexpr Entry kTeammates{"Game/Teamer/", AssetKind::Template, 2, {}};
inline constexpr Entry kWaveZombies{"Game/Zombie/", AssetKind::Template, 5, {}};  // wave types 1..5
inline constexpr Entry kPickUpWeapons{"Game/PickUpWeapons/", AssetKind::Template, 1, {}};
inline constexpr Entry kWeaponChooseItem{"Game/WeaponChooseItemInGame", AssetKind::Template, 1, {}};
// The audio service plays its sounds and music by clip name.
inline constexpr Entry kClips{"Music/", AssetKind::AudioClip, 1, detail::kClipNames};

// ---- lobby and windows ----
inline constexpr Entry kMapLevelToggle{"Map/Toggle_Map", AssetKind::Template, 1, {}, true};
inline constexpr Entry kMapTypeStars{"Map/MapTypeStar/", AssetKind::SpriteHolder, 1, detail::kStarModeNames};
inline constexpr Entry kModeStates{"Map/ModeState/", AssetKind::SpriteHolder, 1, detail::kModeStateNames};
inline constexpr Entry kShopWeaponTypes{"Shop/WeaponType/", AssetKind::SpriteHolder, 1, detail::kWeaponTypeNames};
inline constexpr Entry kModelCamera{"3DModelCalmera/3DModelCalmera", AssetKind::Template, 1, {}, true};
inline constexpr Entry kUIWeaponTexture{"RenderTexture/UIWeaponTexture", AssetKind::RenderTexture};
inline constexpr Entry kUIWeapons{"UIWeapon/", AssetKind::Template, 1, {}, true};
inline constexpr Entry kSignInRewardIcons{"SignIn/RewardType/", AssetKind::SpriteHolder, 1, detail::kGiftTypeNames};
inline constexpr Entry kRankMedals{"LeaderBoard/Rank/", AssetKind::SpriteHolder, 1, detail::kRankNames};
inline constexpr Entry kBoardTitles{"LeaderBoard/LeaderBoardTitleImg/", AssetKind::SpriteHolder, 1,
                                    detail::kBoardTypeNames};
inline constexpr Entry kUnknownHead{"HeadSprite/UnKnown/Unknown", AssetKind::SpriteHolder};
inline constexpr Entry kHeadSprites{"HeadSprite/HeadSprites/", AssetKind::SpriteHolder};
inline constexpr std::string_view kHeadSpritePrefix = "HeadSprite";  // "HeadSprite7" is avatar 7
inline constexpr std::string_view kRankMedalPrefix = "Rank";         // "Rank2" is the second medal
inline constexpr Entry kCountryFlags{"CountryCodeIcon/", AssetKind::SpriteHolder};
inline constexpr Entry kGrayButton{"GraySprite", AssetKind::SpriteHolder};
inline constexpr Entry kWindowPanel{"UIInterface/Common/UIWindowPanel", AssetKind::Template};
inline constexpr Entry kFloatingTip{"UIInterface/Common/Tips", AssetKind::Template};
// Each window's template is named after its UIType.
inline constexpr Entry kWindows{"UIInterface/", AssetKind::Template, 1, detail::kWindowNames, true};

// ---- boot ----
// The app-wide managers, made once and kept across scenes.
inline constexpr Entry kPersistentObjects{"LoadingOnce/LoadingOnce", AssetKind::Template};

// ---- description tables ----
inline constexpr Entry kTipsTable{"Tips/Tips", AssetKind::TextAsset};
inline constexpr Entry kWeaponDescriptionTable{"WeaponDescription/WeaponDescription", AssetKind::TextAsset};

inline constexpr std::array kAll{
    &kHitEffects,        &kWaveDigits,      &kC4Explosion,
    &kC4DefuseExplosion, &kEnemies,         &kHumanZombies,
    &kTeammates,         &kWaveZombies,     &kPickUpWeapons,
    &kWeaponChooseItem,  &kClips,           &kMapLevelToggle,
    &kMapTypeStars,      &kModeStates,      &kShopWeaponTypes,
    &kModelCamera,       &kUIWeaponTexture, &kUIWeapons,
    &kSignInRewardIcons, &kRankMedals,      &kBoardTitles,
    &kUnknownHead,       &kHeadSprites,     &kCountryFlags,
    &kGrayButton,        &kWindowPanel,     &kFloatingTip,
    &kWindows,           &kTipsTable,       &kWeaponDescriptionTable,
    &kPersistentObjects,
};

}  // namespace korvadine::catalogue
