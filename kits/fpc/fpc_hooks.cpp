/*
 * Binds the per-runtime hook registry to FpcHooks by forwarding to engine::InstalledHooks, and
 * carries a death reply back to its damage handler: the reply holds a reference and a token, and
 * the handler itself decides whether that token is still awaited.
 */
#include "kits/fpc/fpc_hooks.h"

#include "engine/installed_hooks.h"
#include "engine/object.h"
#include "engine/runtime.h"
#include "kits/fpc/player_damage_handler.h"

namespace kits {

DeathAnswer::DeathAnswer(PlayerDamageHandler& handler, std::uint64_t token) : handler_(&handler), token_(token) {}

void DeathAnswer::operator()(bool revived) const {
  if (PlayerDamageHandler* h = handler_.get()) h->Answer(token_, revived);
}

void InstallFpcHooks(engine::Component& owner, FpcHooks& hooks) {
  engine::InstalledHooks<FpcHooks>::Install(owner, hooks);
}

void UninstallFpcHooks(const engine::Component& owner) { engine::InstalledHooks<FpcHooks>::Uninstall(owner); }

bool FpcHooksInstalled(engine::Runtime& runtime) { return engine::InstalledHooks<FpcHooks>::Installed(runtime); }

FpcHooks& FpcHooksOf(engine::Runtime& runtime) { return engine::InstalledHooks<FpcHooks>::Of(runtime); }

}  // namespace kits
