#pragma once

#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/random.h"
#include "kits/tactical_ai/soldier_registry.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace korvadine {

// A fall or a pit: the player who touches it dies, with no revival offered.
class DeathPlaceCheck : public engine::Component {
 public:
  std::string _localPlayerTag = kits::kPlayerTag;

  void OnTriggerEnter(engine::Collider& other) override;
};

// An ammunition refill zone: standing in it runs the HUD's 2 s refill bar; leaving stops it.
class AddGunBullets : public engine::Component {
 public:
  std::string _localPlayerTag = kits::kPlayerTag;

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
};

// A trigger on an AI body: the player touching it makes the body look for the player at once.
class PlayerTrigger : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider& other) override;
};

// Ambient sounds: one of its clips at random, every minTime to maxTime seconds, for as long as it lives.
// Its draws come from a stream of its own, seeded by the run's seed: the match's stream (spawns,
// aim, waves) plays the same with or without ambience.
class EnvironmentSoundEffect : public engine::Component {
 public:
  std::vector<const engine::AudioClip*> _effectSoundClipList;
  engine::Ref<engine::AudioSource> _audioSources;
  float minTime = 5;
  float maxTime = 15;

  void Start() override;
  void PlayEffect();

 private:
  engine::Random _ambientRandom{0};
};

// Destroys its object this long after it becomes active.
class DelayDestroy : public engine::Component {
 public:
  float delayTime = 2;

  void OnEnable() override;
};

// Destroys its object when asked, after a delay.
class DestroyObj : public engine::Component {
 public:
  void DestroySelfObj(float seconds);
};

}  // namespace korvadine
