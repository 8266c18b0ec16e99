#pragma once

#include <functional>
#include <vector>

#include "engine/object.h"
#include "engine/ref.h"

namespace engine {
class AudioClip;
class AudioSource;
class NavMeshAgent;
}  // namespace engine
namespace kits {
class ZombieBody;
}

namespace korvadine {

// The game's side of a creature-kit zombie: its health through the kit, its sounds, and the
// death flag its hit volumes follow.
class ZombieHealth : public engine::Component {
 public:
  engine::Ref<kits::ZombieBody> _emeraledAiSyatem;  // found on first use
  engine::Ref<engine::NavMeshAgent> naveAgent;
  engine::Ref<engine::AudioSource> _audioSource;
  std::vector<const engine::AudioClip*> _deathClips;
  std::vector<const engine::AudioClip*> _attackClips;
  std::vector<const engine::AudioClip*> _injuredClips;
  bool isAIDeath = false;

  void Awake() override;
  void Start() override;

  kits::ZombieBody* EmeraldComponent();
  // Both the kit's starting and current health.
  void SetZombieHpNum(int num);
  // The head flag is not read: a head volume has already multiplied the blow.
  void Damage(float num, bool isHead);
  // 0 once the kit body is gone.
  int CurrentHealth();

  // Entry points of the kit's notifications.
  void OnZombieDeath();
  void PlayAttackAudio();
  void PlayInjuredAudio();
  void PlayDeathAudio();
  void PlayAudioClip(const engine::AudioClip* clip);
  void DelayTimeCallBack(double seconds, std::function<void()> callback);

 private:
  void PlayRandom(const std::vector<const engine::AudioClip*>& clips);
};

}  // namespace korvadine
