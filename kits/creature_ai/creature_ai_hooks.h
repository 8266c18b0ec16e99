#pragma once

namespace engine {
class Component;
class GameObject;
class Runtime;
}  // namespace engine

namespace kits {

class ZombieBody;

// Where zombies call into the game. The defaults do nothing: without the game's hooks a zombie
// still chases and swings, but its blows hurt nobody.
class CreatureAiHooks {
 public:
  virtual ~CreatureAiHooks() = default;

  // A melee blow landed on `target` (the player); the game turns it into player damage.
  virtual void MeleeHit(ZombieBody& /*body*/, engine::GameObject& /*target*/, float /*damage*/) {}
  // A zombie's health reached 0, after its own listeners ran.
  virtual void Died(ZombieBody& /*body*/) {}
};

// Installs `hooks` for the owner's runtime, replacing any earlier ones. The kit calls them only
// while `owner` exists; `hooks` must live at least as long as `owner` (usually it is a member).
void InstallCreatureAiHooks(engine::Component& owner, CreatureAiHooks& hooks);
// Uninstalls, if `owner` is the one that installed.
void UninstallCreatureAiHooks(const engine::Component& owner);
// The installed hooks while their owner exists, else the defaults.
CreatureAiHooks& CreatureAiHooksOf(engine::Runtime& runtime);

}  // namespace kits
