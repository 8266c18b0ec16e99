#pragma once

#include <cstddef>
#include <vector>

#include "kits/tactical_ai/soldier_registry.h"

namespace engine {
class GameObject;
class Runtime;
}  // namespace engine

namespace kits {

class ZombieBody;

// The switched-on zombie bodies of one runtime and the player they hunt, so a body finds its
// prey without walking the scene. A body joins when switched on and leaves when switched off.
class CreatureRegistry {
 public:
  static CreatureRegistry& Of(engine::Runtime& runtime);

  void Add(ZombieBody& body);
  void Remove(const ZombieBody& body);
  const std::vector<ZombieBody*>& bodies() const { return bodies_; }
  std::size_t aliveCount() const;
  engine::GameObject* Player(engine::Runtime& runtime) { return player_.Find(runtime); }

 private:
  std::vector<ZombieBody*> bodies_;
  PlayerLocator player_;
};

}  // namespace kits
