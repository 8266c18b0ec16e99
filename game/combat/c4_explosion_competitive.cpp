/*
 * Blows up when the match state becomes GameEnd, with no fuse of its own. DoC4Bomb can also be
 * called directly, and DestroyC4Bomb takes the charge away without a blast.
 */
#include "game/combat/c4_explosion_competitive.h"

#include "engine/runtime.h"
#include "game/core/audio_manager.h"
#include "game/core/event_dispatcher.h"
#include "game/core/game_types.h"
#include "kits/minimap/minimap.h"

namespace korvadine {

void C4Explosion_Competitive::OnEnable() {
  Events().AddEventListener(EventStringEnum::OnGameStateChanged, this, &C4Explosion_Competitive::OnGameStateChanged);
}

void C4Explosion_Competitive::OnDisable() {
  Events().RemoveEventListener(EventStringEnum::OnGameStateChanged, this, &C4Explosion_Competitive::OnGameStateChanged);
}

void C4Explosion_Competitive::OnGameStateChanged(GameState state) {
  if (state == GameState::GameEnd) DoC4Bomb();
}

void C4Explosion_Competitive::DoC4Bomb() {
  // The object outlives the blast until its delayed removal, so a second call in that time must do
  // nothing. The flag is set before DoExplode to cover calls made during the blast too.
  if (_isExplosed) return;
  _isExplosed = true;
  SilenceAudio();
  DoExplode();
  if (AudioManager::instance) AudioManager::instance->PlayEffect(SoundType::Explosion_One_Shot);
  kits::Minimap::GetInstance().RemoveMarker(&gameObject());
  DelayOneFrameDestroy();
}

// Leaves out the blast and its sound, but still clears the minimap marker before the object goes.
void C4Explosion_Competitive::DestroyC4Bomb() {
  kits::Minimap::GetInstance().RemoveMarker(&gameObject());
  runtime().Destroy(&gameObject());
}

}  // namespace korvadine
