/*
 * Defines the vocabulary the game code shares: modes, match states, languages, weapons, windows,
 * effects and sounds, plus two records of translated text. Each enum has an EnumNames
 * specialisation further down that pairs its values with their spelled names through one macro, so
 * a string always matches its enumerator. Enum and table are still two separate lists: a new
 * enumerator must be added to both by hand, and nothing here makes the compiler check it.
 */
#pragma once

#include <array>
#include <string>

#include "game/core/enum_names.h"

// The game's shared enums and small records, each with its one name table. Enumerator names are
// part of stored keys and resource paths ("Shop/WeaponType/Rifle"), so they stay exactly as given.
namespace korvadine {

// Unknown comes last, so 0 to 4 are the playable modes. It is the starting value of
// GameConst::currentGameType, until a mode is chosen.
enum class GameType : int { Normal = 0, Team = 1, Zombie = 2, Defuse = 3, Challenge = 4, Unknown = 5 };
// A match only ever enters Gaming and GameEnd.
enum class GameState : int { GameStart = 0, Gaming = 1, Pause = 2, GameEnd = 3 };
// A match only ever produces Win or Fail.
enum class GameResult : int { Win = 0, Fail = 1, Draw = 2 };
// GameConst::GetCurrentSceneType yields only the other two, so Unknown marks a scene that has not
// been classified yet.
enum class GameSceneType : int { Unknown = 0, Common = 1, BigRandomScene = 2 };
// Starts at 1, so a zeroed value is no language. Values must stay contiguous, because
// IsKnownLanguage tests the range from English to Portuguese; a language added as 6 would count as
// unknown until that range is widened.
enum class GameLanguage : int {
  English = 1,
  ChineseSimplified = 2,
  ChineseTraditional = 3,
  Japanese = 4,
  Portuguese = 5
};
enum class WeaponType : int {
  Knife = 0,
  Pistola = 1,
  Rifle = 2,
  MachineGun = 3,
  Sniper = 4,
  Grenade = 5,
  Howitzer = 6
};
// Grenade is 1 here but 5 in WeaponType, where 1 is Pistola, so map between the two case by case
// and not with a cast.
enum class SignInGiftType : int { Coin = 0, Grenade = 1, MedicalBag = 2, Gun = 3 };
// Defuse is 3 here and in GameType, but the other values do not line up, so the two enums cannot
// be cast into each other.
enum class LeaderBoardType : int { Null = 0, HeadShot = 1, Kill = 2, Defuse = 3 };
// The zero value is spelled UnKnown, unlike the Unknown of GameType and GameSceneType, and its
// name string follows that spelling.
enum class UIType : int {
  UnKnown = 0,
  StartGame = 1,
  GameMenu = 2,
  Loading = 3,
  MapChoosePlane = 4,
  ShopPlane = 5,
  Setting = 6,
  MoreGame = 7,
  LeaderBoard = 8,
  SelfProfile = 9,
  Settlement = 10,
  GamePlane = 11,
  RatePlane = 12,
  SignInPlane = 13,
  LuckDrawPlane = 14,
  QuitGame = 15,
};
// Impact effect kinds; the name is the effect template's.
enum class HitEffect : int {
  Effect_Blood = 0,
  Effect_Wood = 1,
  Effect_Iron = 2,
  Effect_Ground = 3,
  Effect_IceWall = 4,
  Effect_Blood_Green = 5,
  Effect_Blood_Zombie = 6,
  Effect_ZombieRitual = 7,
};
// Effect clips; the name is the clip's asset name.
enum class SoundType : int {
  Sound_Button = 0,
  Sound_HeadShoot = 1,
  Let_Us_Go = 2,
  WinSound = 3,
  LoseSound = 4,
  Explosion_One_Shot = 5,
  Sound_GetCoin = 6,
  Sound_FireInTheHole = 7,
  Sound_BombBeDefused = 8,
  Sound_HeadShoot_Zombie = 9,
  Zombie_LoseSound = 10,
  Zombie_WinSound = 11,
};
enum class MusicType : int { Music_MainInterface = 0 };

// One loading-screen tip in the five languages.
struct TipsMessage {
  // Chinese comes first here, while Texts in game_const_texts.cpp starts with English, so
  // positional initialisers cannot be carried from one to the other.
  std::string chinese_Des;
  std::string chinese_Des_Tra;
  std::string english_Des;
  std::string japanese_Des;
  std::string portuguese_Des;

  // Value equality: the tip list keeps each distinct tip once.
  bool operator==(const TipsMessage&) const = default;
};

// One weapon's description in the five languages, keyed by weaponName.
struct WeaponMessage {
  std::string weaponName;
  std::string chinese_Des;
  std::string chinese_Des_Tra;
  std::string english_Des;
  std::string japanese_Des;
  std::string portuguese_Des;

  // Compares the texts as well as the name, so two descriptions of one weapon can be unequal
  // although the weapon map treats them as the same key.
  bool operator==(const WeaponMessage&) const = default;
};

// KORVADINE_ENUM_NAME(GameType, Team) becomes EnumName<GameType>{GameType::Team, "Team"}. The
// string is the enumerator as written, so a rename changes it too. The macro is undefined after
// the last table to keep it out of including files.
#define KORVADINE_ENUM_NAME(E, v) \
  EnumName<E> { E::v, #v }

// A specialisation must be declared before anything uses EnumNames for that enum, so code that
// needs these names has to include this header first.
template <>
struct EnumNames<GameType> {
  // The array size is deduced from the entries, six here, so a new one needs no count changed.
  // Being constexpr, the static member is implicitly inline and may sit in a header included by
  // many files.
  static constexpr std::array table{
      KORVADINE_ENUM_NAME(GameType, Normal),    KORVADINE_ENUM_NAME(GameType, Team),
      KORVADINE_ENUM_NAME(GameType, Zombie),    KORVADINE_ENUM_NAME(GameType, Defuse),
      KORVADINE_ENUM_NAME(GameType, Challenge), KORVADINE_ENUM_NAME(GameType, Unknown),
  };
};
// Names all four states, including the two a match does not enter.
template <>
struct EnumNames<GameState> {
  static constexpr std::array table{
      KORVADINE_ENUM_NAME(GameState, GameStart),
      KORVADINE_ENUM_NAME(GameState, Gaming),
      KORVADINE_ENUM_NAME(GameState, Pause),
      KORVADINE_ENUM_NAME(GameState, GameEnd),
  };
};
template <>
struct EnumNames<GameResult> {
  static constexpr std::array table{
      KORVADINE_ENUM_NAME(GameResult, Win),
      KORVADINE_ENUM_NAME(GameResult, Fail),
      KORVADINE_ENUM_NAME(GameResult, Draw),
  };
};
template <>
struct EnumNames<GameSceneType> {
  static constexpr std::array table{
      KORVADINE_ENUM_NAME(GameSceneType, Unknown),
      KORVADINE_ENUM_NAME(GameSceneType, Common),
      KORVADINE_ENUM_NAME(GameSceneType, BigRandomScene),
  };
};
// The first value is 1, so position and value differ by one: Japanese is 4 but sits at index 3.
// Look entries up by value, not by index.
template <>
struct EnumNames<GameLanguage> {
  static constexpr std::array table{
      KORVADINE_ENUM_NAME(GameLanguage, English),
      KORVADINE_ENUM_NAME(GameLanguage, ChineseSimplified),
      KORVADINE_ENUM_NAME(GameLanguage, ChineseTraditional),
      KORVADINE_ENUM_NAME(GameLanguage, Japanese),
      KORVADINE_ENUM_NAME(GameLanguage, Portuguese),
  };
};
template <>
struct EnumNames<WeaponType> {
  static constexpr std::array table{
      KORVADINE_ENUM_NAME(WeaponType, Knife),    KORVADINE_ENUM_NAME(WeaponType, Pistola),
      KORVADINE_ENUM_NAME(WeaponType, Rifle),    KORVADINE_ENUM_NAME(WeaponType, MachineGun),
      KORVADINE_ENUM_NAME(WeaponType, Sniper),   KORVADINE_ENUM_NAME(WeaponType, Grenade),
      KORVADINE_ENUM_NAME(WeaponType, Howitzer),
  };
};
// "Grenade" is also a WeaponType name, so the string alone does not tell which enum it came from.
template <>
struct EnumNames<SignInGiftType> {
  static constexpr std::array table{
      KORVADINE_ENUM_NAME(SignInGiftType, Coin),
      KORVADINE_ENUM_NAME(SignInGiftType, Grenade),
      KORVADINE_ENUM_NAME(SignInGiftType, MedicalBag),
      KORVADINE_ENUM_NAME(SignInGiftType, Gun),
  };
};
template <>
struct EnumNames<LeaderBoardType> {
  static constexpr std::array table{
      KORVADINE_ENUM_NAME(LeaderBoardType, Null),
      KORVADINE_ENUM_NAME(LeaderBoardType, HeadShot),
      KORVADINE_ENUM_NAME(LeaderBoardType, Kill),
      KORVADINE_ENUM_NAME(LeaderBoardType, Defuse),
  };
};
// GamePlane (11) is listed before Settlement (10), so position does not equal value for these two.
// Each entry carries its own value, which keeps the pairs right in any order.
template <>
struct EnumNames<UIType> {
  static constexpr std::array table{
      KORVADINE_ENUM_NAME(UIType, UnKnown),        KORVADINE_ENUM_NAME(UIType, StartGame),
      KORVADINE_ENUM_NAME(UIType, GameMenu),       KORVADINE_ENUM_NAME(UIType, Loading),
      KORVADINE_ENUM_NAME(UIType, MapChoosePlane), KORVADINE_ENUM_NAME(UIType, ShopPlane),
      KORVADINE_ENUM_NAME(UIType, Setting),        KORVADINE_ENUM_NAME(UIType, MoreGame),
      KORVADINE_ENUM_NAME(UIType, LeaderBoard),    KORVADINE_ENUM_NAME(UIType, SelfProfile),
      KORVADINE_ENUM_NAME(UIType, GamePlane),      KORVADINE_ENUM_NAME(UIType, Settlement),
      KORVADINE_ENUM_NAME(UIType, RatePlane),      KORVADINE_ENUM_NAME(UIType, SignInPlane),
      KORVADINE_ENUM_NAME(UIType, LuckDrawPlane),  KORVADINE_ENUM_NAME(UIType, QuitGame),
  };
};
// "Effect_Blood" is also the start of two longer names, so a search by name must compare whole
// strings.
template <>
struct EnumNames<HitEffect> {
  static constexpr std::array table{
      KORVADINE_ENUM_NAME(HitEffect, Effect_Blood),        KORVADINE_ENUM_NAME(HitEffect, Effect_Wood),
      KORVADINE_ENUM_NAME(HitEffect, Effect_Iron),         KORVADINE_ENUM_NAME(HitEffect, Effect_Ground),
      KORVADINE_ENUM_NAME(HitEffect, Effect_IceWall),      KORVADINE_ENUM_NAME(HitEffect, Effect_Blood_Green),
      KORVADINE_ENUM_NAME(HitEffect, Effect_Blood_Zombie), KORVADINE_ENUM_NAME(HitEffect, Effect_ZombieRitual),
  };
};
// The names follow no common pattern: some start with Sound_, others such as WinSound do not, so a
// clip name has to come from this table.
template <>
struct EnumNames<SoundType> {
  static constexpr std::array table{
      KORVADINE_ENUM_NAME(SoundType, Sound_Button),        KORVADINE_ENUM_NAME(SoundType, Sound_HeadShoot),
      KORVADINE_ENUM_NAME(SoundType, Let_Us_Go),           KORVADINE_ENUM_NAME(SoundType, WinSound),
      KORVADINE_ENUM_NAME(SoundType, LoseSound),           KORVADINE_ENUM_NAME(SoundType, Explosion_One_Shot),
      KORVADINE_ENUM_NAME(SoundType, Sound_GetCoin),       KORVADINE_ENUM_NAME(SoundType, Sound_FireInTheHole),
      KORVADINE_ENUM_NAME(SoundType, Sound_BombBeDefused), KORVADINE_ENUM_NAME(SoundType, Sound_HeadShoot_Zombie),
      KORVADINE_ENUM_NAME(SoundType, Zombie_LoseSound),    KORVADINE_ENUM_NAME(SoundType, Zombie_WinSound),
  };
};
template <>
struct EnumNames<MusicType> {
  static constexpr std::array table{KORVADINE_ENUM_NAME(MusicType, Music_MainInterface)};
};

#undef KORVADINE_ENUM_NAME

}  // namespace korvadine
