#pragma once

namespace engine {
class TypeRegistry;
}

namespace korvadine {

// The combat folder's components and records, nameable in scenes, templates and "Data/".
void RegisterCombatTypes(engine::TypeRegistry& r);
// The bodies, bullets and the hooks' installer.
void RegisterCombatBodyTypes(engine::TypeRegistry& r);
// Bombs, explosions, shells, tracers and effects.
void RegisterExplosiveTypes(engine::TypeRegistry& r);
// The game's side of the zombies.
void RegisterZombieTypes(engine::TypeRegistry& r);
// The aim helpers: crosshair label, health bars, billboards, the scoped weapon's announcement.
void RegisterAimControlTypes(engine::TypeRegistry& r);

}  // namespace korvadine
