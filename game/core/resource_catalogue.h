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

// Every entry, each written once as X(constant, path, kind[, minCount[, members[, pending]]]):
// each becomes the constant its getter reads, and kAll lists them all in this order.
#define KORVADINE_CATALOGUE(X)                                                                             \
  /* ---- match ---- */                                                                                    \
  X(kHitEffects, "Game/Effect/", AssetKind::Template, 1, detail::kHitEffectNames)                          \
  X(kWaveDigits, "Game/WaveNum/", AssetKind::SpriteHolder, 10) /* one per digit */                         \
  X(kC4Explosion, "Game/C4/C4", AssetKind::Template, 1, {})                                                \
  X(kC4DefuseExplosion, "Game/C4/C4_Defuse", AssetKind::Template, 1, {})                                   \
  X(kEnemies, "Game/Enemy/", AssetKind::Template, 3, {})                                                   \
  X(kHumanZombies, "Game/Zombie_Varnok/", AssetKind::Template, 2, {})                                      \
  X(kTeammates, "Game/Teamer/", AssetKind::Template, 2, {})                                                \
  X(kWaveZombies, "Game/Zombie/", AssetKind::Template, 5, {}) /* wave types 1..5 */                        \
  X(kPickUpWeapons, "Game/PickUpWeapons/", AssetKind::Template, 1, {})                                     \
  X(kWeaponChooseItem, "Game/WeaponChooseItemInGame", AssetKind::Template, 1, {})                          \
  /* The audio service plays its sounds and music by clip name. */                                         \
  X(kClips, "Music/", AssetKind::AudioClip, 1, detail::kClipNames)                                         \
  /* ---- lobby and windows ---- */                                                                        \
  X(kMapLevelToggle, "Map/Toggle_Map", AssetKind::Template, 1, {}, true)                                   \
  X(kMapTypeStars, "Map/MapTypeStar/", AssetKind::SpriteHolder, 1, detail::kStarModeNames)                 \
  X(kModeStates, "Map/ModeState/", AssetKind::SpriteHolder, 1, detail::kModeStateNames)                    \
  X(kShopWeaponTypes, "Shop/WeaponType/", AssetKind::SpriteHolder, 1, detail::kWeaponTypeNames)            \
  X(kModelCamera, "3DModelCalmera/3DModelCalmera", AssetKind::Template)                                    \
  X(kUIWeaponTexture, "RenderTexture/UIWeaponTexture", AssetKind::RenderTexture)                           \
  X(kUIWeapons, "UIWeapon/", AssetKind::Template, 1, {}, true)                                             \
  X(kSignInRewardIcons, "SignIn/RewardType/", AssetKind::SpriteHolder, 1, detail::kGiftTypeNames)          \
  X(kRankMedals, "LeaderBoard/Rank/", AssetKind::SpriteHolder, 1, detail::kRankNames)                      \
  X(kBoardTitles, "LeaderBoard/LeaderBoardTitleImg/", AssetKind::SpriteHolder, 1, detail::kBoardTypeNames) \
  X(kUnknownHead, "HeadSprite/UnKnown/Unknown", AssetKind::SpriteHolder)                                   \
  X(kHeadSprites, "HeadSprite/HeadSprites/", AssetKind::SpriteHolder)                                      \
  X(kCountryFlags, "CountryCodeIcon/", AssetKind::SpriteHolder)                                            \
  X(kGrayButton, "GraySprite", AssetKind::SpriteHolder)                                                    \
  X(kWindowPanel, "UIInterface/Common/UIWindowPanel", AssetKind::Template)                                 \
  X(kFloatingTip, "UIInterface/Common/Tips", AssetKind::Template)                                          \
  /* Each window's template is named after its UIType. */                                                  \
  X(kWindows, "UIInterface/", AssetKind::Template, 1, detail::kWindowNames, true)                          \
  /* ---- promotion of the makers' other apps: built-in icons and default lists ---- */                    \
  X(kCommonPromotionIcons, "CommonPromotionIcon/", AssetKind::Texture, 1, {})                              \
  X(kHighlyPromotionIcons, "HighlyPromotionIcon/", AssetKind::Texture, 1, {})                              \
  X(kCommonPromotionList, "CommmonPromotionLocalJson", AssetKind::TextAsset)                               \
  X(kHighlyPromotionList, "HighlyPromotionLocalJson", AssetKind::TextAsset)                                \
  X(kBlingFrames, "BlingBling/", AssetKind::SpriteHolder, 1, {}) /* the sparkle over the promotion icon */ \
  /* ---- description tables ---- */                                                                       \
  X(kTipsTable, "Tips/Tips", AssetKind::TextAsset)                                                         \
  X(kWeaponDescriptionTable, "WeaponDescription/WeaponDescription", AssetKind::TextAsset)                  \
  /* ---- boot: the app-wide managers, made once and kept across scenes ---- */                            \
  X(kPersistentObjects, "LoadingOnce/LoadingOnce", AssetKind::Template)

#define KORVADINE_CATALOGUE_ENTRY(name, ...) inline constexpr Entry name{__VA_ARGS__};
KORVADINE_CATALOGUE(KORVADINE_CATALOGUE_ENTRY)
#undef KORVADINE_CATALOGUE_ENTRY

#define KORVADINE_CATALOGUE_POINTER(name, ...) &name,
inline constexpr std::array kAll{KORVADINE_CATALOGUE(KORVADINE_CATALOGUE_POINTER)};
#undef KORVADINE_CATALOGUE_POINTER
#undef KORVADINE_CATALOGUE

inline constexpr std::string_view kHeadSpritePrefix = "HeadSprite";  // "HeadSprite7" is avatar 7
inline constexpr std::string_view kRankMedalPrefix = "Rank";         // "Rank2" is the second medal

}  // namespace korvadine::catalogue
