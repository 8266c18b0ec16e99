#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/object.h"
#include "game/core/game_types.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace korvadine {

// Plays the menu music and the one-shot effects on its two child sources, under the player's
// music and sound switches.
class AudioManager : public engine::Component {
 public:
  static engine::Ref<AudioManager> instance;
  static constexpr double kRepeatGuardSeconds = 0.5;

  void Awake() override;
  void Update() override;

  void MusicVolume();
  void SoundVolume();
  bool isMusicVolumeOn() const { return _isMusicVolumeOn; }
  bool isSoundVolumeOn() const { return _isSoundVolumeOn; }
  // The value is ignored: the switch is read back from the archive, where the caller stored it.
  void SetIsMusicVolumeOn(bool) { MusicVolume(); }
  void SetIsSoundVolumeOn(bool) { SoundVolume(); }

  void PlayBackGroundMusic(MusicType musicType, bool loop);
  void StopPlayGameingMusic();
  void JustMuteGamingMusic(bool isMute);
  // Plays once, layered; the same effect does not restart inside the repeat guard window.
  void PlayEffect(SoundType soundType);

  // Throw std::logic_error for an enumerator without a loaded clip.
  const engine::AudioClip* GetMusinAudioClip(MusicType musicType) const;
  const engine::AudioClip* GetSoundAudioClip(SoundType soundType) const;

  engine::AudioSource* musicSource() const { return _musicAudioSource.get(); }
  engine::AudioSource* soundSource() const { return _soundAudioSource.get(); }

  // Clips by name. Two clips of one name are a content fault: engine::ContentError naming both
  // files. The content check calls this too, so it refuses what the game refuses.
  static std::map<std::string, const engine::AudioClip*> IndexClips(const std::vector<const engine::AudioClip*>& clips);

  std::map<std::string, const engine::AudioClip*> allAudioClip;
  std::vector<const engine::AudioClip*> clipList;
  bool isLoad = true;
  float currentACTime = 0;
  const engine::AudioClip* _currnetAC = nullptr;

 private:
  void LoadClips();
  const engine::AudioClip* ClipNamed(const std::string& name) const;

  engine::Ref<engine::AudioSource> _musicAudioSource;
  engine::Ref<engine::AudioSource> _soundAudioSource;
  bool _isSoundVolumeOn = true;
  bool _isMusicVolumeOn = true;
};

// The shot and reload volumes an enemy gun keeps apart from its audio source, reached without
// the gun's type: the combat side, which owns the enemy soldiers, sets it with its types.
class GunSoundVolumes {
 public:
  virtual ~GunSoundVolumes() = default;
  // The gun on `object`; nullptr when it has none.
  virtual engine::Component* GunOn(const engine::GameObject& object) const = 0;
  virtual float& BulletVolume(engine::Component& gun) const = 0;
  virtual float& ReloadVolume(engine::Component& gun) const = 0;
};

// Keeps the volume of its object's audio source (and, on an enemy gun, the gun's shot and
// reload volumes) in line with the player's switches.
class AudioVolumeRunTimeManager : public engine::Component {
 public:
  bool isMusic = false;
  bool isAIPlayerGunScript = false;

  // A stateless object that outlives every runtime; without one the gun's volumes stay as they are.
  static void SetGunSoundVolumes(const GunSoundVolumes* volumes);

  void OnEnable() override;
  void OnDisable() override;
  void OnVolumeChanged();

 private:
  float _targetVolume = 1.0f;
  engine::Ref<engine::AudioSource> _selfAudioSources;
  engine::Ref<engine::Component> _gunScript;
  float _bulletSoundVolumeEnter = 0;
  float _reloadVolumeEnter = 0;
};

}  // namespace korvadine
