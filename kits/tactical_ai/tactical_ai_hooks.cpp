#include "kits/tactical_ai/tactical_ai_hooks.h"

#include "engine/object.h"
#include "engine/runtime.h"

namespace kits {

namespace {
// Per runtime: the installed hooks and the component whose life bounds them.
struct TacticalHookSlot {
  engine::Ref<engine::Component> owner;
  TacticalAiHooks* hooks = nullptr;
};

TacticalAiHooks& Defaults() {
  static TacticalAiHooks defaults;
  return defaults;
}
}  // namespace

void InstallTacticalAiHooks(engine::Component& owner, TacticalAiHooks& hooks) {
  TacticalHookSlot& slot = owner.runtime().Singleton<TacticalHookSlot>();
  slot.owner = &owner;
  slot.hooks = &hooks;
}

void UninstallTacticalAiHooks(const engine::Component& owner) {
  TacticalHookSlot& slot = owner.runtime().Singleton<TacticalHookSlot>();
  if (slot.owner.get() != &owner) return;
  slot.owner.reset();
  slot.hooks = nullptr;
}

TacticalAiHooks& TacticalAiHooksOf(engine::Runtime& runtime) {
  const TacticalHookSlot& slot = runtime.Singleton<TacticalHookSlot>();
  return slot.hooks && slot.owner ? *slot.hooks : Defaults();
}

}  // namespace kits
