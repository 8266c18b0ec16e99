#pragma once

#include <memory>
#include <string>

namespace engine {
class GameObject;
}

namespace korvadine {

class C4Explosion_Competitive;

// What the match driver asks of the combatants and bombs it creates. The combat folder sits
// above the match and installs its implementation; while none is installed spawning only places
// the bodies (they keep their template health) and a defused bomb is simply removed.
class CombatLink {
 public:
  virtual ~CombatLink() = default;
  // Gives a freshly spawned soldier or teammate the match's health.
  virtual void SetAIPlayerHp(engine::GameObject& combatant, float health) = 0;
  // The object of a bomb named by the defuse-zone event; nullptr when it is not a bomb.
  virtual engine::GameObject* BombObject(C4Explosion_Competitive* bomb) = 0;
  // Removes a defused bomb.
  virtual void DestroyC4Bomb(engine::GameObject& bomb) = 0;
  // A bullet object just placed at the muzzle: cast it and apply the hit.
  virtual void FireBullet(engine::GameObject& bullet) = 0;
  // The auto-attack aid's test: the crosshair tracks a living enemy and a weapon that is not the
  // grenade is in hand.
  virtual bool AutoAttackTargetReady() = 0;
  // A weapon picked up from the ground: one of it into the player's hands, if the catalogue has
  // it (and `weaponIndex` is within it) and the player has a weapon handler.
  virtual void GiveAndWieldWeapon(const std::string& weaponName, int weaponIndex) = 0;
  // Whether the weapon in hand can take more spare ammunition (a gun, not the grenade, below its
  // spare target).
  virtual bool CanRefillCurrentWeapon() = 0;
  // Tops the spare ammunition of the weapon in hand up to its target.
  virtual void RefillCurrentWeapon() = 0;

  // Held by the current runtime from then on; replaces any earlier one.
  static void Install(std::unique_ptr<CombatLink> link);
  static CombatLink* Installed();
};

}  // namespace korvadine
