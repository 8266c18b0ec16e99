#include "game/match/combat_link.h"

#include <utility>

#include "engine/runtime.h"

namespace korvadine {

namespace {
struct CombatLinkSlot {
  std::unique_ptr<CombatLink> link;
};
}  // namespace

void CombatLink::Install(std::unique_ptr<CombatLink> link) {
  engine::Runtime::Current().Singleton<CombatLinkSlot>().link = std::move(link);
}

CombatLink* CombatLink::Installed() {
  engine::Runtime* rt = engine::Runtime::CurrentOrNull();
  return rt ? rt->Singleton<CombatLinkSlot>().link.get() : nullptr;
}

}  // namespace korvadine
