/*
 * Forwards to the engine's installed-hooks store for the TacticalAiHooks type, so callers in the
 * kit need only this plain interface and not the engine's template.
 */
#include "kits/tactical_ai/tactical_ai_hooks.h"

#include "engine/installed_hooks.h"
#include "engine/object.h"
#include "engine/runtime.h"

namespace kits {

void InstallTacticalAiHooks(engine::Component& owner, TacticalAiHooks& hooks) {
  engine::InstalledHooks<TacticalAiHooks>::Install(owner, hooks);
}

void UninstallTacticalAiHooks(const engine::Component& owner) {
  engine::InstalledHooks<TacticalAiHooks>::Uninstall(owner);
}

TacticalAiHooks& TacticalAiHooksOf(engine::Runtime& runtime) {
  return engine::InstalledHooks<TacticalAiHooks>::Of(runtime);
}

}  // namespace kits
