#pragma once

#include <cstdint>
#include <vector>

#include "engine/ref.h"

namespace engine {
class GameObject;
class Runtime;
}  // namespace engine

namespace kits {

class SoldierBrain;

// Whose side a soldier fights on: enemies fight the player and the teammates, teammates fight
// the enemies.
enum class SoldierSide : int { Enemy = 0, Teammate = 1 };

// What a soldier does while it knows of no opponent: go looking for the player, or roam.
enum class IdleBehaviour : int { Search = 0, Wander = 1 };

// The tag of the player's body, which every AI body hunts.
inline constexpr const char* kPlayerTag = "Player";

// The object tagged "Player", kept by Ref; searched for again only when the hierarchy changed
// since the last search that found nothing.
class PlayerLocator {
 public:
  // Null while there is no active player.
  engine::GameObject* Find(engine::Runtime& runtime);

 private:
  engine::Ref<engine::GameObject> player_;
  std::uint64_t searchedAt_ = ~std::uint64_t{0};
};

// The switched-on soldier brains of one runtime, so perception walks a short list instead of the
// scene. A brain joins when it is switched on and leaves when switched off (its body's death
// switches it off), so the list never holds one that is gone.
class SoldierRegistry {
 public:
  static SoldierRegistry& Of(engine::Runtime& runtime);

  void Add(SoldierBrain& brain);
  void Remove(const SoldierBrain& brain);
  const std::vector<SoldierBrain*>& brains() const { return brains_; }
  engine::GameObject* Player(engine::Runtime& runtime) { return player_.Find(runtime); }

  // Calls fn(GameObject&) for each living opponent of `side`: for enemies the player first, then
  // the teammates; for teammates the enemies.
  template <class Fn>
  void ForEachOpponent(engine::Runtime& runtime, SoldierSide side, Fn&& fn);

 private:
  std::vector<SoldierBrain*> brains_;
  PlayerLocator player_;
};

}  // namespace kits
