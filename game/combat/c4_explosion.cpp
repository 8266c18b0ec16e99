/*
 * Enabling the charge starts its fuse and listens for the match state. Detonate ends the fuse with
 * a blast, while the end of the match cancels it.
 */
#include "game/combat/c4_explosion.h"

#include "engine/runtime.h"
#include "game/core/audio_manager.h"
#include "game/core/event_dispatcher.h"
#include "game/core/game_types.h"
#include "kits/minimap/minimap.h"

namespace korvadine {

void C4Explosion::OnEnable() {
  Events().AddEventListener(EventStringEnum::OnGameStateChanged, this, &C4Explosion::OnGameStateChanged);
  _pending = engine::Delay(*this, c4StayTime, [this] { Detonate(); });
}

void C4Explosion::OnDisable() {
  Events().RemoveEventListener(EventStringEnum::OnGameStateChanged, this, &C4Explosion::OnGameStateChanged);
}

void C4Explosion::OnGameStateChanged(GameState state) {
  if (state != GameState::GameEnd) return;
  // Without this the fuse would still run out and blast after the match has ended.
  StopCoroutine(_pending);
  SilenceAudio();
}

void C4Explosion::Detonate() {
  SilenceAudio();
  DoExplode();
  if (AudioManager::instance) AudioManager::instance->PlayEffect(SoundType::Explosion_One_Shot);
  // The minimap knows the marker by this object, so it is removed while the object still exists.
  kits::Minimap::GetInstance().RemoveMarker(&gameObject());
  DelayOneFrameDestroy();
}

}  // namespace korvadine
