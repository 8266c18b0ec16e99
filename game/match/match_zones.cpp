/*
 * Small scene components that act on a trigger, a timer or being enabled. The trigger zones filter
 * by tag, then hand the work to the match driver, the screens or an AI body and keep no progress
 * themselves.
 */
#include "game/match/match_zones.h"

#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/runtime.h"
#include "game/match/combat_link.h"
#include "game/match/game_manager.h"
#include "game/match/match_screens.h"
#include "kits/tactical_ai/ai_target.h"

namespace korvadine {

void DeathPlaceCheck::OnTriggerEnter(engine::Collider& other) {
  // The tag is read from the root, so a collider on any child of the player's rig counts.
  if (other.transform().root().gameObject().tag() != _localPlayerTag) return;
  GameManager* driver = GameManager::Instance.get();
  if (!driver) return;
  // Revival is withdrawn before the damage, since a hit for the whole current health can raise
  // that question at once.
  if (MatchScreens* screens = MatchScreens::Installed()) screens->SetShowRevival(false);
  driver->DamagePlayerHealth(driver->CurrentPlayerHealth());
}

void AddGunBullets::OnTriggerEnter(engine::Collider& other) {
  if (other.transform().root().gameObject().tag() != _localPlayerTag || !GameManager::Instance) return;
  MatchScreens* screens = MatchScreens::Installed();
  CombatLink* link = CombatLink::Installed();
  // Checked on entry only: a weapon that cannot be refilled then gets no bar until the player
  // enters again.
  if (screens && link && link->CanRefillCurrentWeapon()) screens->WeaponReloadUIStart(2, true);
}

void AddGunBullets::OnTriggerExit(engine::Collider& other) {
  if (other.transform().root().gameObject().tag() != _localPlayerTag || !GameManager::Instance) return;
  if (MatchScreens* screens = MatchScreens::Installed()) screens->WeaponReloadUIStop();
}

void PlayerTrigger::OnTriggerEnter(engine::Collider& other) {
  if (other.gameObject().tag() != kits::kPlayerTag) return;
  if (auto* target = transform().root().gameObject().GetComponentInChildren<kits::AITarget>(true)) {
    target->CheckLineOfSightNow();
  }
}

void EnvironmentSoundEffect::Start() {
  if (!_audioSources) _audioSources = GetComponent<engine::AudioSource>();
  // Seeding must come before PlayEffect draws its first wait. Components in the same run share
  // this seed and so draw the same sequence.
  _ambientRandom.Seed(runtime().config().seed * 0x9E3779B97F4A7C15ull ^ 0xA3B1E5C7D9F20468ull);
  PlayEffect();
}

// Each call plans one sound and then calls itself, so a second outside call would start a second
// chain. A null clip skips the sound but keeps the chain going.
void EnvironmentSoundEffect::PlayEffect() {
  if (_effectSoundClipList.empty()) return;
  engine::Delay(*this, _ambientRandom.Range(minTime, maxTime), [this] {
    const engine::AudioClip* clip = _ambientRandom.Pick(_effectSoundClipList);
    if (clip && _audioSources) _audioSources->PlayOneShot(*clip);
    PlayEffect();
  });
}

void DelayDestroy::OnEnable() { runtime().Destroy(&gameObject(), delayTime); }

void DestroyObj::DestroySelfObj(float seconds) { runtime().Destroy(&gameObject(), seconds); }

}  // namespace korvadine
