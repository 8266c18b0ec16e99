#pragma once

namespace korvadine {

// The enumerator names below are part of resource paths ("Shop/WeaponType/Rifle"), so ToString
// gives exactly the code name.
enum class WeaponType : int { Knife = 0, Pistola = 1, Rifle = 2, MachineGun = 3, Sniper = 4, Grenade = 5, Howitzer = 6 };
enum class SignInGiftType : int { Coin = 0, Grenade = 1, MedicalBag = 2, Gun = 3 };
enum class LeaderBoardType : int { Null = 0, HeadShot = 1, Kill = 2, Defuse = 3 };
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
  GamePlane = 10,
  Settlement = 11,
  RatePlane = 12,
  SignInPlane = 13,
  LuckDrawPlane = 14,
  QuitGame = 15,
};
// Impact effect kinds.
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

// Enumerator names; a value outside the enumeration gives "".
const char* ToString(WeaponType type);
const char* ToString(SignInGiftType type);
const char* ToString(LeaderBoardType type);
const char* ToString(UIType type);
const char* ToString(HitEffect effect);

}  // namespace korvadine
