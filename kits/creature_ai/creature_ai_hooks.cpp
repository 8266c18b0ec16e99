/*
 * Forwards to the engine's InstalledHooks, instantiated for CreatureAiHooks, so that zombie code
 * can call into the game through the runtime alone.
 */
#include "kits/creature_ai/creature_ai_hooks.h"

#include "engine/installed_hooks.h"
#include "engine/object.h"
#include "engine/runtime.h"

namespace kits {

void InstallCreatureAiHooks(engine::Component& owner, CreatureAiHooks& hooks) {
  engine::InstalledHooks<CreatureAiHooks>::Install(owner, hooks);
}

void UninstallCreatureAiHooks(const engine::Component& owner) {
  engine::InstalledHooks<CreatureAiHooks>::Uninstall(owner);
}

CreatureAiHooks& CreatureAiHooksOf(engine::Runtime& runtime) {
  return engine::InstalledHooks<CreatureAiHooks>::Of(runtime);
}

}  // namespace kits
