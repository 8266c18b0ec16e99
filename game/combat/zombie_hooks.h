#pragma once

namespace engine {
class GameObject;
}
namespace kits {
class ZombieBody;
}

namespace korvadine {

// The game's side of the creature AI kit's call-ins (through MatchCombat).
void OnZombieMeleeHit(kits::ZombieBody& body, engine::GameObject& target, float damage);
void OnZombieDied(kits::ZombieBody& body);

}  // namespace korvadine
