/*
 * Plays background music and one-shot effects through two child audio sources, with volumes taken
 * from the saved music and sound switches. Awake has to run first, since it indexes the clips and
 * finds the sources that the play methods use unchecked. A music or sound type becomes a clip
 * name, which the index turns into a clip. AudioVolumeRunTimeManager applies the same switches to
 * the source on its own object, again whenever the volume event is raised.
 */
#include "game/core/audio_manager.h"

#include <stdexcept>

#include <fmt/format.h>

#include "engine/asset.h"
#include "engine/audio/audio_source.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "game/core/archive_data.h"
#include "game/core/event_dispatcher.h"
#include "game/core/resource_manager.h"

namespace korvadine {

engine::Ref<AudioManager> AudioManager::instance;

void AudioManager::Awake() {
  instance = this;
  LoadClips();
  auto sourceOf = [this](const char* child) -> engine::AudioSource* {
    engine::Transform* t = transform().Find(child);
    return t ? t->gameObject().GetComponent<engine::AudioSource>() : nullptr;
  };
  _musicAudioSource = sourceOf("AudioSource_Music");
  _soundAudioSource = sourceOf("AudioSource_Sound");
  // Stops at startup with a clear message, where a null source would otherwise surface at the
  // first volume change or play.
  if (!_musicAudioSource || !_soundAudioSource) {
    throw std::logic_error("AudioManager needs the child sources \"AudioSource_Music\" and \"AudioSource_Sound\"");
  }
  MusicVolume();
  SoundVolume();
}

void AudioManager::LoadClips() {
  // isLoad means loading is still due. It is cleared last, so a throw from IndexClips leaves it
  // set.
  if (!isLoad) return;
  clipList = ResourceManager::GetInstance()->GetAllAudioClip();
  allAudioClip = IndexClips(clipList);
  isLoad = false;
}

std::map<std::string, const engine::AudioClip*> AudioManager::IndexClips(
    const std::vector<const engine::AudioClip*>& clips) {
  std::map<std::string, const engine::AudioClip*> byName;
  for (const engine::AudioClip* clip : clips) {
    // emplace keeps the earlier entry when the name is taken, so the error can name both files.
    const auto [it, added] = byName.emplace(clip->name, clip);
    if (added) continue;
    engine::Resources& store = engine::Runtime::Current().resources();
    throw engine::ContentError(
        fmt::format("two audio clips are named \"{}\": {} and {}", clip->name,
                    store.FileOf(engine::AssetKind::AudioClip, it->second->path).generic_string(),
                    store.FileOf(engine::AssetKind::AudioClip, clip->path).generic_string()));
  }
  return byName;
}

// The timer runs freely and PlayEffect does not restart it: an effect played with a quarter of the
// period left is guarded for that quarter only.
void AudioManager::Update() {
  currentACTime += static_cast<float>(runtime().time().deltaTime());
  if (currentACTime >= kRepeatGuardSeconds) {
    currentACTime = 0;
    _currnetAC = nullptr;
  }
}

// Switching music off sets the volume to 0 without stopping the track, so it is heard again from
// wherever it has got to.
void AudioManager::MusicVolume() {
  _isMusicVolumeOn = ArchiveData::GetInstance()->GetMusicIsOn();
  _musicAudioSource->volume = _isMusicVolumeOn ? 1.0f : 0.0f;
}

void AudioManager::SoundVolume() {
  _isSoundVolumeOn = ArchiveData::GetInstance()->GetSoundIsOn();
  _soundAudioSource->volume = _isSoundVolumeOn ? 1.0f : 0.0f;
}

const engine::AudioClip* AudioManager::ClipNamed(const std::string& name) const {
  auto it = allAudioClip.find(name);
  if (it == allAudioClip.end()) throw std::logic_error(fmt::format("no audio clip named \"{}\" under Music/", name));
  return it->second;
}

const engine::AudioClip* AudioManager::GetMusinAudioClip(MusicType musicType) const {
  return ClipNamed(ToString(musicType));
}

const engine::AudioClip* AudioManager::GetSoundAudioClip(SoundType soundType) const {
  return ClipNamed(ToString(soundType));
}

void AudioManager::PlayBackGroundMusic(MusicType musicType, bool loop) {
  const engine::AudioClip* clip = GetMusinAudioClip(musicType);
  engine::AudioSource& source = *_musicAudioSource;
  // A track already playing is not restarted, and the call then leaves its loop and mute settings
  // as they were.
  if (source.clip == clip && source.isPlaying()) return;
  // StopPlayGameingMusic leaves the source muted, so the next track has to undo that.
  source.mute = false;
  source.clip = clip;
  source.Play();
  source.loop = loop;
}

void AudioManager::StopPlayGameingMusic() {
  engine::AudioSource& source = *_musicAudioSource;
  source.mute = true;
  source.Stop();
  source.loop = false;
}

void AudioManager::JustMuteGamingMusic(bool isMute) { _musicAudioSource->mute = isMute; }

void AudioManager::PlayEffect(SoundType soundType) {
  const engine::AudioClip* clip = GetSoundAudioClip(soundType);
  engine::AudioSource& source = *_soundAudioSource;
  // Comes after the lookup, so an unknown clip name throws even with sound off.
  if (source.volume == 0) return;
  // Drops only a repeat of the last effect played: A, B, A in quick succession all sound, while
  // the second of A, A does not.
  if (_currnetAC && clip && _currnetAC->name == clip->name) return;
  source.PlayOneShot(*clip);
  _currnetAC = clip;
}

// ---- AudioVolumeRunTimeManager ----

namespace {
// Shared by all instances and not owned; it must outlive its use here. While null, gun volumes are
// left alone.
const GunSoundVolumes* gunSoundVolumes = nullptr;
}  // namespace

void AudioVolumeRunTimeManager::SetGunSoundVolumes(const GunSoundVolumes* volumes) { gunSoundVolumes = volumes; }

void AudioVolumeRunTimeManager::OnEnable() {
  _selfAudioSources = GetComponent<engine::AudioSource>();
  if (isAIPlayerGunScript && gunSoundVolumes) {
    _gunScript = gunSoundVolumes->GunOn(gameObject());
    if (_gunScript) {
      // Read before OnVolumeChanged runs, because that writes to these same volumes.
      _bulletSoundVolumeEnter = gunSoundVolumes->BulletVolume(*_gunScript);
      _reloadVolumeEnter = gunSoundVolumes->ReloadVolume(*_gunScript);
    }
  }
  OnVolumeChanged();
  Events().AddEventListener(EventStringEnum::OnVolumeChanged, this, &AudioVolumeRunTimeManager::OnVolumeChanged);
}

void AudioVolumeRunTimeManager::OnDisable() {
  Events().RemoveEventListener(EventStringEnum::OnVolumeChanged, this, &AudioVolumeRunTimeManager::OnVolumeChanged);
}

void AudioVolumeRunTimeManager::OnVolumeChanged() {
  // Without a source on this object the gun's volumes are not updated either.
  if (!_selfAudioSources) return;
  const bool musicOn = ArchiveData::GetInstance()->GetMusicIsOn();
  const bool soundOn = ArchiveData::GetInstance()->GetSoundIsOn();
  if (isAIPlayerGunScript && _gunScript && gunSoundVolumes) {
    gunSoundVolumes->ReloadVolume(*_gunScript) = soundOn ? _reloadVolumeEnter : 0.0f;
    gunSoundVolumes->BulletVolume(*_gunScript) = soundOn ? _bulletSoundVolumeEnter : 0.0f;
  }
  // isMusic selects the switch for this source only; the gun volumes above follow the sound
  // switch.
  _selfAudioSources->volume = (isMusic ? musicOn : soundOn) ? _targetVolume : 0.0f;
}

}  // namespace korvadine
