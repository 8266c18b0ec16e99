#include "game/ui/menu_hooks.h"

#include <utility>

#include "engine/runtime.h"

namespace korvadine {

namespace {
struct HooksSlot {
  std::unique_ptr<MenuBackKeyHooks::Backend> backend;
  std::unique_ptr<MenuBackKeyHooks::LuckDraw> luckDraw;
};
HooksSlot* Slot() {
  engine::Runtime* rt = engine::Runtime::CurrentOrNull();
  return rt ? &rt->Singleton<HooksSlot>() : nullptr;
}
}  // namespace

void MenuBackKeyHooks::Install(std::unique_ptr<Backend> backend) {
  engine::Runtime::Current().Singleton<HooksSlot>().backend = std::move(backend);
}
void MenuBackKeyHooks::Install(std::unique_ptr<LuckDraw> luckDraw) {
  engine::Runtime::Current().Singleton<HooksSlot>().luckDraw = std::move(luckDraw);
}
MenuBackKeyHooks::Backend* MenuBackKeyHooks::InstalledBackend() {
  HooksSlot* slot = Slot();
  return slot ? slot->backend.get() : nullptr;
}
MenuBackKeyHooks::LuckDraw* MenuBackKeyHooks::InstalledLuckDraw() {
  HooksSlot* slot = Slot();
  return slot ? slot->luckDraw.get() : nullptr;
}

}  // namespace korvadine
