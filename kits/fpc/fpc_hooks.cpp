#include "kits/fpc/fpc_hooks.h"

#include "engine/object.h"
#include "engine/runtime.h"
#include "kits/fpc/player_damage_handler.h"

namespace kits {

namespace {
// Per runtime: the installed hooks and the component whose life bounds them.
struct HookSlot {
  engine::Ref<engine::Component> owner;
  FpcHooks* hooks = nullptr;
};

FpcHooks& Defaults() {
  static FpcHooks defaults;
  return defaults;
}
}  // namespace

DeathAnswer::DeathAnswer(PlayerDamageHandler& handler, std::uint64_t token) : handler_(&handler), token_(token) {}

void DeathAnswer::operator()(bool revived) const {
  if (PlayerDamageHandler* h = handler_.get()) h->Answer(token_, revived);
}

void InstallFpcHooks(engine::Component& owner, FpcHooks& hooks) {
  HookSlot& slot = owner.runtime().Singleton<HookSlot>();
  slot.owner = &owner;
  slot.hooks = &hooks;
}

void UninstallFpcHooks(const engine::Component& owner) {
  HookSlot& slot = owner.runtime().Singleton<HookSlot>();
  if (slot.owner.get() != &owner) return;
  slot.owner.reset();
  slot.hooks = nullptr;
}

bool FpcHooksInstalled(engine::Runtime& runtime) {
  const HookSlot& slot = runtime.Singleton<HookSlot>();
  return slot.hooks && slot.owner;
}

FpcHooks& FpcHooksOf(engine::Runtime& runtime) {
  const HookSlot& slot = runtime.Singleton<HookSlot>();
  return slot.hooks && slot.owner ? *slot.hooks : Defaults();
}

}  // namespace kits
