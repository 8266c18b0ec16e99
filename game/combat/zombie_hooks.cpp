#include "game/combat/zombie_hooks.h"

#include "game/core/mode_table.h"
#include "game/match/game_manager.h"

namespace korvadine {

void OnZombieMeleeHit(kits::ZombieBody&, engine::GameObject&, float damage) {
  if (GameManager* driver = GameManager::Instance.get()) driver->DamagePlayerHealth(damage);
}

void OnZombieDied(kits::ZombieBody&) {
  // Every zombie of a Challenge match belongs to a wave.
  GameManager* driver = GameManager::Instance.get();
  if (driver && ModeOf(driver->CurrentGameType()).zombieWaves) driver->OnZombieDeath();
}

}  // namespace korvadine
