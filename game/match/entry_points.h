#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/random.h"

namespace engine {
class GameObject;
}

namespace korvadine {

// Takes a point from `free` at random into `used`; the used list becomes the free one first when
// nothing is free. The caller makes sure the two together are not empty.
template <class P>
P TakeEntryPoint(engine::Random& random, std::vector<P>& free, std::vector<P>& used) {
  if (free.empty()) {
    free.swap(used);
    used.clear();
  }
  const auto index = static_cast<std::size_t>(random.Range(0, static_cast<int>(free.size())));
  P point = free[index];
  free.erase(free.begin() + static_cast<std::ptrdiff_t>(index));
  if (std::find(used.begin(), used.end(), point) == used.end()) used.push_back(point);
  return point;
}

// A freshly entered body starts walking: its navigation agent (inactive ones included) is switched on.
void SwitchOnAgent(engine::GameObject& body);
// Gives a freshly entered soldier or teammate the match's health, through combat when it is installed.
void GiveCombatHealth(engine::GameObject& body, float health);

}  // namespace korvadine
