#include "kits/creature_ai/creature_ai_hooks.h"

#include "engine/object.h"
#include "engine/runtime.h"

namespace kits {

namespace {
// Per runtime: the installed hooks and the component whose life bounds them.
struct CreatureHookSlot {
  engine::Ref<engine::Component> owner;
  CreatureAiHooks* hooks = nullptr;
};

CreatureAiHooks& Defaults() {
  static CreatureAiHooks defaults;
  return defaults;
}
}  // namespace

void InstallCreatureAiHooks(engine::Component& owner, CreatureAiHooks& hooks) {
  CreatureHookSlot& slot = owner.runtime().Singleton<CreatureHookSlot>();
  slot.owner = &owner;
  slot.hooks = &hooks;
}

void UninstallCreatureAiHooks(const engine::Component& owner) {
  CreatureHookSlot& slot = owner.runtime().Singleton<CreatureHookSlot>();
  if (slot.owner.get() != &owner) return;
  slot.owner.reset();
  slot.hooks = nullptr;
}

CreatureAiHooks& CreatureAiHooksOf(engine::Runtime& runtime) {
  const CreatureHookSlot& slot = runtime.Singleton<CreatureHookSlot>();
  return slot.hooks && slot.owner ? *slot.hooks : Defaults();
}

}  // namespace kits
