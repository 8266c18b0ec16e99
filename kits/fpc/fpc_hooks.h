#pragma once

#include <cstdint>

#include "engine/math.h"
#include "engine/ref.h"

namespace engine {
class Component;
class GameObject;
class Runtime;
class Template;
class Transform;
}  // namespace engine

namespace kits {

class Grenade;
class PlayerDamageHandler;
class Weapon;

// The game's one-shot reply to "the player's health ran out". Copies share the reply: the first
// call counts, later ones and calls after the handler is gone do nothing.
class DeathAnswer {
 public:
  DeathAnswer() = default;
  // false: the kit's death follows (now or after its random delay); true: the game revived the
  // player and nothing more happens.
  void operator()(bool revived) const;

 private:
  friend class PlayerDamageHandler;
  DeathAnswer(PlayerDamageHandler& handler, std::uint64_t token);
  engine::Ref<PlayerDamageHandler> handler_;
  std::uint64_t token_ = 0;
};

// Every point where the kit calls into the game. The defaults are what the kit does on its own,
// so a match without the game's hooks still plays.
class FpcHooks {
 public:
  virtual ~FpcHooks() = default;

  // Once per projectile of a shot that is not a grenade, spread already applied.
  virtual void Fire(const engine::Template& /*bullet*/, const engine::Vec3& /*position*/,
                    const engine::Quat& /*rotation*/) {}
  // A shot left the wielded weapon's magazine empty. Return true when the game takes over the
  // reload; false lets the kit try its own auto-reload 0.3 s later.
  virtual bool MagazineEmptied(Weapon& /*weapon*/) { return false; }
  // An ordinary reload started and lasts this long (the reload bar).
  virtual void ReloadStarted(float /*seconds*/) {}

  // Damage reached a living player, before health is lowered.
  virtual void PlayerHurt(float /*damage*/) {}
  // Health is 0 or less. Return true to answer later through `answer` (the death waits until
  // then); false lets the kit's death follow at once.
  virtual bool PlayerHealthGone(const DeathAnswer& /*answer*/) { return false; }

  // A thrown grenade became active.
  virtual void GrenadeThrown(Grenade& /*grenade*/) {}
  // Once per object root the grenade's blast reached.
  virtual void GrenadeReached(engine::GameObject& /*targetRoot*/, const Grenade& /*grenade*/) {}

  // After each crosshair check: the collider's transform under the crosshair, or nullptr.
  virtual void CrosshairTracked(engine::Transform* /*target*/) {}
  // Whether the weapon should fire on its own this frame (the game's auto-attack).
  virtual bool AutoAttack() { return false; }

  // Shell casings. nullptr / false: the kit instantiates and destroys them itself.
  virtual engine::GameObject* SpawnShell(const engine::Template& /*shell*/, const engine::Vec3& /*position*/,
                                         const engine::Quat& /*rotation*/) {
    return nullptr;
  }
  virtual bool DespawnShell(engine::GameObject& /*shell*/) { return false; }
};

// Installs `hooks` for the owner's runtime, replacing any earlier ones. The kit calls them only
// while `owner` exists; `hooks` must live at least as long as `owner` (usually it is a member).
void InstallFpcHooks(engine::Component& owner, FpcHooks& hooks);
// Uninstalls, if `owner` is the one that installed.
void UninstallFpcHooks(const engine::Component& owner);
// The installed hooks while their owner exists, else the defaults.
FpcHooks& FpcHooksOf(engine::Runtime& runtime);
bool FpcHooksInstalled(engine::Runtime& runtime);

}  // namespace kits
