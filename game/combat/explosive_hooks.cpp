#include "game/combat/explosive_hooks.h"

#include "engine/runtime.h"

namespace korvadine {

// Grenades hurt nobody yet, and no defuse bomb exists to be named.
void OnGrenadeThrown(kits::Grenade&) {}
void OnGrenadeReached(engine::GameObject&, const kits::Grenade&) {}
engine::GameObject* DefuseBombObject(C4Explosion_Competitive*) { return nullptr; }
void DestroyDefuseBomb(engine::GameObject& bomb) { engine::Runtime::Current().Destroy(&bomb); }

}  // namespace korvadine
