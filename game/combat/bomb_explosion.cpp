/*
 * Runs the inherited blast first, then the sound if an audio manager exists, then the delayed
 * removal.
 */
#include "game/combat/bomb_explosion.h"

#include "game/core/audio_manager.h"
#include "game/core/game_types.h"

namespace korvadine {

void BombExplosion::DoBoom() {
  DoExplode();
  if (AudioManager::instance) AudioManager::instance->PlayEffect(SoundType::Explosion_One_Shot);
  DelayOneFrameDestroy();
}

}  // namespace korvadine
