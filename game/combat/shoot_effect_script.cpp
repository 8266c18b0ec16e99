/*
 * Waits hitParticleDuration seconds, then returns the object through the game manager, provided
 * one still exists.
 */
#include "game/combat/shoot_effect_script.h"

#include "engine/routine.h"
#include "game/match/game_manager.h"

namespace korvadine {

void ShootEffectScript::DesSpawn() {
  engine::Delay(*this, hitParticleDuration, [this] {
    if (GameManager* driver = GameManager::Instance.get()) driver->SpawnPool_DesSPawn(&gameObject());
  });
}

}  // namespace korvadine
