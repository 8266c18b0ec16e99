#pragma once

#include "engine/math.h"

namespace engine {
class Component;
class Runtime;
class Template;
}  // namespace engine

namespace kits {

class AIGun;
class SoldierHealth;

// Where soldiers call into the game. The defaults do nothing: without the game's hooks a gun still
// keeps its timing and magazine, but its shots hit nothing.
class TacticalAiHooks {
 public:
  virtual ~TacticalAiHooks() = default;

  // Once per shot: the gun's bullet template (may be null), the muzzle and the aim after spread.
  virtual void Fire(AIGun& /*gun*/, const engine::Template* /*bullet*/, const engine::Vec3& /*position*/,
                    const engine::Quat& /*rotation*/) {}
  // A gun's magazine ran dry and its reload began (the reload sound).
  virtual void ReloadStarted(AIGun& /*gun*/) {}
  // A soldier's health reached 0, after its own dying behaviour ran.
  virtual void Died(SoldierHealth& /*body*/) {}
};

// Installs `hooks` for the owner's runtime, replacing any earlier ones. The kit calls them only
// while `owner` exists; `hooks` must live at least as long as `owner` (usually it is a member).
void InstallTacticalAiHooks(engine::Component& owner, TacticalAiHooks& hooks);
// Uninstalls, if `owner` is the one that installed.
void UninstallTacticalAiHooks(const engine::Component& owner);
// The installed hooks while their owner exists, else the defaults.
TacticalAiHooks& TacticalAiHooksOf(engine::Runtime& runtime);

}  // namespace kits
