#include "engine/audio/audio_source.h"

#include <cmath>

#include "engine/runtime.h"
#include "engine/types.h"

namespace engine {

namespace {
// Frame times are sums of 1/60 s steps; a clip that has run its length must not read as playing.
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

AudioPlayLog& PlayLog(Runtime& runtime) { return runtime.Singleton<AudioPlayLog>(); }

void AudioSource::Play() {
  if (!clip || !isActiveAndEnabled()) return;
  playing_ = clip;
  startedAt_ = runtime().time().time();
  Record(*clip, mute ? 0.0f : volume, false, loop);
}

void AudioSource::Stop() { playing_ = nullptr; }

void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale) {
  if (!isActiveAndEnabled()) return;
  Record(oneShot, mute ? 0.0f : volume * volumeScale, true, false);
}

double AudioSource::Elapsed() const { return runtime().time().time() - startedAt_; }

bool AudioSource::isPlaying() const {
  if (!playing_) return false;
  return loop || Elapsed() < playing_->length - kTimeEpsilon;
}

double AudioSource::time() const {
  if (!isPlaying()) return 0;
  const double elapsed = Elapsed();
  if (!loop) return elapsed;
  return playing_->length > 0 ? std::fmod(elapsed, playing_->length) : 0;
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Record(const AudioClip& played, float effectiveVolume, bool oneShot, bool looping) const {
  PlayLog(runtime()).Add({runtime().time().time(), detail::ObjectPath(&gameObject()), played.path, effectiveVolume,
                          oneShot, looping});
}

void RegisterAudioTypes() {
  TypeRegistry::Get()
      .Component<AudioSource>("AudioSource")
      .Field("clip", &AudioSource::clip)
      .Field("volume", &AudioSource::volume)
      .Field("mute", &AudioSource::mute)
      .Field("loop", &AudioSource::loop)
      .Field("playOnAwake", &AudioSource::playOnAwake);
}

}  // namespace engine
