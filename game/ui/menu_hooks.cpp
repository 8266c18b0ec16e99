/*
 * Hands each hook object to a RuntimeHeld slot of its own type and reads it back from there, so
 * installing one kind leaves the others in place. Ownership moves in with the unique_ptr; the
 * getters lend a bare pointer that callers test for null and must not delete.
 */
#include "game/ui/menu_hooks.h"

#include <utility>

#include "engine/installed_hooks.h"

namespace korvadine {

void MenuBackKeyHooks::Install(std::unique_ptr<Backend> backend) {
  engine::RuntimeHeld<Backend>::Install(std::move(backend));
}
void MenuBackKeyHooks::Install(std::unique_ptr<LuckDraw> luckDraw) {
  engine::RuntimeHeld<LuckDraw>::Install(std::move(luckDraw));
}
MenuBackKeyHooks::Backend* MenuBackKeyHooks::InstalledBackend() { return engine::RuntimeHeld<Backend>::Installed(); }
MenuBackKeyHooks::LuckDraw* MenuBackKeyHooks::InstalledLuckDraw() { return engine::RuntimeHeld<LuckDraw>::Installed(); }

void MenuOnlineHooks::Install(std::unique_ptr<MenuOnlineHooks> hooks) {
  engine::RuntimeHeld<MenuOnlineHooks>::Install(std::move(hooks));
}
MenuOnlineHooks* MenuOnlineHooks::Installed() { return engine::RuntimeHeld<MenuOnlineHooks>::Installed(); }

}  // namespace korvadine
