#pragma once

namespace engine {
class GameObject;
}
namespace kits {
class Grenade;
}

namespace korvadine {

class C4Explosion_Competitive;

// The game's side of grenades and bombs, as the controller kit and the match driver reach it
// (through MatchCombat).
void OnGrenadeThrown(kits::Grenade& grenade);
// Once per object root a grenade's blast reached.
void OnGrenadeReached(engine::GameObject& targetRoot, const kits::Grenade& grenade);
// The object of the bomb named by the defuse-zone event; nullptr when it is none.
engine::GameObject* DefuseBombObject(C4Explosion_Competitive* bomb);
// Removes a bomb the player defused.
void DestroyDefuseBomb(engine::GameObject& bomb);

}  // namespace korvadine
