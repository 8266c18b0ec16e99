/*
 * Connects the creature kit's body to the game: blows and health go in through EmeraldComponent,
 * and the body's death, attack and injury notifications come back as sounds. Death also raises
 * isAIDeath, which is never lowered here and which ZombieBox polls to switch its collider off. The
 * kit body holds the actual health, so no copy is kept that could drift from it.
 */
#include "game/combat/zombie_health.h"

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/routine.h"
#include "engine/runtime.h"
#include "game/match/game_manager.h"
#include "kits/creature_ai/zombie_body.h"

namespace korvadine {

// Subscribes once, to the body found at this point; without one, no notifications are connected.
void ZombieHealth::Awake() {
  if (!_audioSource) _audioSource = GetComponent<engine::AudioSource>();
  // The kit's notifications, held by this component so none arrives after it is gone.
  if (kits::ZombieBody* body = EmeraldComponent()) {
    body->died.Add(*this, [this](kits::ZombieBody&) { OnZombieDeath(); });
    body->attacked.Add(*this, [this](kits::ZombieBody&) { PlayAttackAudio(); });
    body->injured.Add(*this, [this](kits::ZombieBody&, int) { PlayInjuredAudio(); });
  }
}

void ZombieHealth::Start() {
  if (!naveAgent) naveAgent = GetComponent<engine::NavMeshAgent>();
  // Off and on again, so the agent restarts where the body was placed.
  if (engine::NavMeshAgent* agent = naveAgent.get()) {
    agent->SetEnabled(false);
    if (!agent->enabled()) agent->SetEnabled(true);
  }
}

kits::ZombieBody* ZombieHealth::EmeraldComponent() {
  // The search repeats on each call until a body is found, then the stored reference answers.
  // Callers still test for null.
  if (!_emeraledAiSyatem) _emeraledAiSyatem = GetComponentInChildren<kits::ZombieBody>(true);
  return _emeraledAiSyatem.get();
}

void ZombieHealth::SetZombieHpNum(int num) {
  if (kits::ZombieBody* body = EmeraldComponent()) body->SetHealth(num);
}

void ZombieHealth::Damage(float num, bool) {
  // The kit counts whole points; the fraction is dropped as the kit's own entry does.
  if (kits::ZombieBody* body = EmeraldComponent()) {
    // The cast cuts towards zero: 12.9 becomes 12, and a blow below one point becomes 0.
    body->Damage(static_cast<int>(num), kits::CreatureTargetType::None, nullptr, 100);
  }
}

int ZombieHealth::CurrentHealth() {
  kits::ZombieBody* body = EmeraldComponent();
  return body ? body->currentHealth : 0;
}

void ZombieHealth::OnZombieDeath() {
  // Set before the sound and regardless of the match, so the hit volumes switch off even when no
  // GameManager exists.
  isAIDeath = true;
  if (GameManager::Instance) PlayDeathAudio();
}

void ZombieHealth::PlayAttackAudio() { PlayRandom(_attackClips); }
void ZombieHealth::PlayInjuredAudio() { PlayRandom(_injuredClips); }
void ZombieHealth::PlayDeathAudio() { PlayRandom(_deathClips); }

void ZombieHealth::PlayRandom(const std::vector<const engine::AudioClip*>& clips) {
  // An empty list has no valid index to draw, so it returns before the random pick and stays
  // silent.
  if (clips.empty()) return;
  PlayAudioClip(clips[static_cast<std::size_t>(runtime().random().Range(0, static_cast<int>(clips.size())))]);
}

void ZombieHealth::PlayAudioClip(const engine::AudioClip* clip) {
  // A null entry in a clip list or a missing audio source simply plays nothing.
  if (clip && _audioSource) _audioSource->PlayOneShot(*clip);
}

void ZombieHealth::DelayTimeCallBack(double seconds, std::function<void()> callback) {
  engine::Delay(*this, seconds, std::move(callback));
}

}  // namespace korvadine
