/*
 * Turns values of five enums into constant text through one switch per enum, with the overload
 * picked by the argument's type. The returned pointers refer to string literals, so they stay
 * valid for the whole run and callers must not free them. The switches have no default, which lets
 * a compiler's switch warnings point out an enumerator added without a case; a value without a
 * case drops out to the empty string, never null.
 */
#include "game/core/catalogue_enums.h"

namespace korvadine {

const char* ToString(WeaponType type) {
  switch (type) {
    case WeaponType::Knife: return "Knife";
    // Keep this text in step with the enumerator's spelling: resource paths are built from it.
    case WeaponType::Pistola: return "Pistola";
    case WeaponType::Rifle: return "Rifle";
    case WeaponType::MachineGun: return "MachineGun";
    case WeaponType::Sniper: return "Sniper";
    case WeaponType::Grenade: return "Grenade";
    case WeaponType::Howitzer: return "Howitzer";
  }
  // Reached by a cast from an unlisted number: WeaponType ends at 6, so 7 gives an empty string.
  return "";
}

const char* ToString(SignInGiftType type) {
  switch (type) {
    case SignInGiftType::Coin: return "Coin";
    case SignInGiftType::Grenade: return "Grenade";
    case SignInGiftType::MedicalBag: return "MedicalBag";
    case SignInGiftType::Gun: return "Gun";
  }
  return "";
}

const char* ToString(LeaderBoardType type) {
  switch (type) {
    // Null is a listed value, so 0 gives the text "Null"; a test for an empty string does not
    // catch it.
    case LeaderBoardType::Null: return "Null";
    case LeaderBoardType::HeadShot: return "HeadShot";
    case LeaderBoardType::Kill: return "Kill";
    case LeaderBoardType::Defuse: return "Defuse";
  }
  return "";
}

const char* ToString(UIType type) {
  switch (type) {
    case UIType::UnKnown: return "UnKnown";
    case UIType::StartGame: return "StartGame";
    case UIType::GameMenu: return "GameMenu";
    case UIType::Loading: return "Loading";
    case UIType::MapChoosePlane: return "MapChoosePlane";
    case UIType::ShopPlane: return "ShopPlane";
    case UIType::Setting: return "Setting";
    case UIType::MoreGame: return "MoreGame";
    case UIType::LeaderBoard: return "LeaderBoard";
    case UIType::SelfProfile: return "SelfProfile";
    case UIType::GamePlane: return "GamePlane";
    case UIType::Settlement: return "Settlement";
    case UIType::RatePlane: return "RatePlane";
    case UIType::SignInPlane: return "SignInPlane";
    case UIType::LuckDrawPlane: return "LuckDrawPlane";
    case UIType::QuitGame: return "QuitGame";
  }
  return "";
}

const char* ToString(HitEffect effect) {
  switch (effect) {
    case HitEffect::Effect_Blood: return "Effect_Blood";
    case HitEffect::Effect_Wood: return "Effect_Wood";
    case HitEffect::Effect_Iron: return "Effect_Iron";
    case HitEffect::Effect_Ground: return "Effect_Ground";
    case HitEffect::Effect_IceWall: return "Effect_IceWall";
    case HitEffect::Effect_Blood_Green: return "Effect_Blood_Green";
    case HitEffect::Effect_Blood_Zombie: return "Effect_Blood_Zombie";
    case HitEffect::Effect_ZombieRitual: return "Effect_ZombieRitual";
  }
  return "";
}

}  // namespace korvadine
