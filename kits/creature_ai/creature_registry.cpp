/*
 * Lists zombie bodies as raw pointers, which relies on each body removing itself in OnDisable.
 */
#include "kits/creature_ai/creature_registry.h"

#include <algorithm>

#include "engine/runtime.h"
#include "kits/creature_ai/zombie_body.h"

namespace kits {

CreatureRegistry& CreatureRegistry::Of(engine::Runtime& runtime) { return runtime.Singleton<CreatureRegistry>(); }

// Adding a listed body again changes nothing, so aliveCount never counts it twice.
void CreatureRegistry::Add(ZombieBody& body) {
  if (std::find(bodies_.begin(), bodies_.end(), &body) == bodies_.end()) bodies_.push_back(&body);
}

void CreatureRegistry::Remove(const ZombieBody& body) { std::erase(bodies_, &body); }

// A dead body stays listed until it is disabled, hence the filter.
std::size_t CreatureRegistry::aliveCount() const {
  return static_cast<std::size_t>(
      std::count_if(bodies_.begin(), bodies_.end(), [](const ZombieBody* b) { return !b->dead(); }));
}

}  // namespace kits
