#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "game/core/game_types.h"

// What makes a mode a mode, one row per GameType: code asks the row instead of comparing modes, so
// a new mode is a new row plus the rules only it has.
namespace korvadine {

// Who the player fights.
enum class EnemySet : int {
  Soldiers = 0,      // "Game/Enemy/" templates, entering at the scene's spawn points
  HumanZombies = 1,  // "Game/Zombie_Varnok/" templates, entering at the same points
  WaveZombies = 2,   // "Game/Zombie/" wave types, entering from the zombie areas
};

// The player-facing texts of a mode: its name and the tip shown before its first matches.
enum class ModeText : int {
  NormalName,
  TeamName,
  ZombieName,
  DefuseName,
  ChallengeName,
  NormalTips,
  TeamTips,
  DefuseTips,
  ChallengeTips,
};

// Seconds on the match clock at the start: `seconds`, plus `perLevel` for each level up to `cap`.
struct ClockRule {
  int seconds = 600;
  int perLevel = 0;
  int cap = 0;

  constexpr int SecondsAt(int level) const {
    return perLevel == 0 ? seconds : std::min(seconds + perLevel * level, cap);
  }
};

// Unnamed flags are false in a row.
struct ModeRow {
  GameType mode;
  bool playable = false;  // offered on the menu and by `korvadine match --mode`
  int mapCount = 1;       // maps on the level-select panel ("Map/MapScenes" gives each a scene)
  ClockRule clock = {};
  EnemySet enemies = EnemySet::Soldiers;
  bool teammates = false;    // AI teammates enter at the scene's teammate points
  bool zombieWaves = false;  // enemies come in numbered waves; the waves are the score
  bool bombs = false;        // bombs are planted at the scene's bomb sites and must be defused
  // The cloud record's list of this mode's map levels ("" for none), and whether a record lacking it is refused.
  std::string_view levelKey = {};
  bool levelKeyRequired = false;
  bool chosenMapKeyNamed = false;  // the stored chosen-map key carries the mode's name
  bool starSprite = false;         // the level select shows "Map/MapTypeStar/<mode>"
  ModeText name = ModeText::NormalName;
  ModeText tips = ModeText::DefuseTips;
  bool showsModeTips = false;  // the tips open the first matches on a map's early levels
};

inline constexpr std::array<ModeRow, 6> kModeTable{{
    {.mode = GameType::Normal,
     .playable = true,
     .mapCount = 4,
     .clock = {600},
     .levelKey = "PlayerMapLevel",
     .levelKeyRequired = true,
     .starSprite = true,
     .name = ModeText::NormalName,
     .tips = ModeText::NormalTips,
     .showsModeTips = true},
    // Team never sets its clock: it keeps the driver's first value, the same 600.
    {.mode = GameType::Team,
     .playable = true,
     .mapCount = 3,
     .clock = {600},
     .teammates = true,
     .levelKey = "PlayerMapLevel_Team",
     .chosenMapKeyNamed = true,
     .starSprite = true,
     .name = ModeText::TeamName,
     .tips = ModeText::TeamTips,
     .showsModeTips = true},
    {.mode = GameType::Zombie,
     .playable = true,
     .mapCount = 3,
     .clock = {600},
     .enemies = EnemySet::HumanZombies,
     .levelKey = "PlayerMapLevel_Zombie",
     .chosenMapKeyNamed = true,
     .starSprite = true,
     .name = ModeText::ZombieName,
     .tips = ModeText::DefuseTips,
     .showsModeTips = true},
    {.mode = GameType::Defuse,
     .playable = true,
     .mapCount = 3,
     .clock = {180, 20, 640},
     .bombs = true,
     .levelKey = "PlayerMapLevel_Defuse",
     .chosenMapKeyNamed = true,
     .starSprite = true,
     .name = ModeText::DefuseName,
     .tips = ModeText::DefuseTips,
     .showsModeTips = true},
    // One map, and no level list of its own in the cloud record.
    {.mode = GameType::Challenge,
     .playable = true,
     .mapCount = 1,
     .clock = {900},
     .enemies = EnemySet::WaveZombies,
     .zombieWaves = true,
     .chosenMapKeyNamed = true,
     .name = ModeText::ChallengeName,
     .tips = ModeText::ChallengeTips},
    // What a value outside the table reads as.
    {.mode = GameType::Unknown,
     .mapCount = 1,
     .clock = {600},
     .chosenMapKeyNamed = true,
     .name = ModeText::NormalName,
     .tips = ModeText::DefuseTips,
     .showsModeTips = true},
}};

static_assert(
    [] {
      constexpr auto modes = EnumValues<GameType>();
      if (modes.size() != kModeTable.size()) return false;
      for (std::size_t i = 0; i < modes.size(); ++i) {
        if (kModeTable[i].mode != modes[i]) return false;
      }
      return true;
    }(),
    "one row per GameType, in GameType order");

// The row of `mode`; a value that is no GameType reads as Unknown's row.
constexpr const ModeRow& ModeOf(GameType mode) {
  for (const ModeRow& row : kModeTable) {
    if (row.mode == mode) return row;
  }
  return kModeTable.back();
}

namespace detail {
template <class Keep>
constexpr std::size_t CountModes(Keep keep) {
  return static_cast<std::size_t>(std::count_if(kModeTable.begin(), kModeTable.end(), keep));
}
constexpr bool HasStar(const ModeRow& row) { return row.starSprite; }
constexpr bool IsPlayable(const ModeRow& row) { return row.playable; }
}  // namespace detail

// The modes a player can pick, in GameType order.
inline constexpr auto kPlayableModes = [] {
  std::array<GameType, detail::CountModes(detail::IsPlayable)> out{};
  std::size_t n = 0;
  for (const ModeRow& row : kModeTable) {
    if (row.playable) out[n++] = row.mode;
  }
  return out;
}();

// The names of the modes that carry a star sprite, in GameType order.
inline constexpr auto kStarSpriteModeNames = [] {
  std::array<const char*, detail::CountModes(detail::HasStar)> out{};
  std::size_t n = 0;
  for (const ModeRow& row : kModeTable) {
    if (row.starSprite) out[n++] = ToString(row.mode);
  }
  return out;
}();

}  // namespace korvadine
