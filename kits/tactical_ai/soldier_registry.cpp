/*
 * Keeps the list of soldier brains and a cached lookup of the player.
 */
#include "kits/tactical_ai/soldier_registry.h"

#include <algorithm>

#include "engine/runtime.h"
#include "kits/tactical_ai/soldier_brain.h"

namespace kits {

engine::GameObject* PlayerLocator::Find(engine::Runtime& runtime) {
  // A miss costs one search per hierarchy version; a player found but inactive stays cached and is
  // answered as null.
  if (!player_ && searchedAt_ != runtime.hierarchyVersion()) {
    searchedAt_ = runtime.hierarchyVersion();
    player_ = runtime.FindWithTag(kPlayerTag);
  }
  engine::GameObject* p = player_.get();
  return p && p->activeInHierarchy() ? p : nullptr;
}

SoldierRegistry& SoldierRegistry::Of(engine::Runtime& runtime) { return runtime.Singleton<SoldierRegistry>(); }

void SoldierRegistry::Add(SoldierBrain& brain) {
  // A brain added twice keeps one entry, so perception meets it once.
  if (std::find(brains_.begin(), brains_.end(), &brain) == brains_.end()) brains_.push_back(&brain);
}

void SoldierRegistry::Remove(const SoldierBrain& brain) { std::erase(brains_, &brain); }

}  // namespace kits
