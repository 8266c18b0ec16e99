/*
 * Tracks sound playback as a start time plus a clip, and logs each start. Play opens a log entry
 * and keeps its ticket; while that play is open, reading the log refreshes the entry's loop flag
 * from the source. Stopping, restarting or disabling the source settles the ticket, which freezes
 * the flag. One-shots are logged without a ticket.
 */
#include "engine/audio/audio_source.h"

#include <cmath>

#include "engine/runtime.h"
#include "engine/types.h"

namespace engine {

AudioPlayLog& PlayLog(Runtime& runtime) { return runtime.Singleton<AudioPlayLog>(); }

// ---- AudioPlayLog ----

const std::vector<PlayLogEntry>& AudioPlayLog::entries() const {
  for (const Playing& p : playing_) {
    if (const AudioSource* source = p.source.get()) entries_[p.entry].loop = source->loop;
  }
  return entries_;
}

void AudioPlayLog::Clear() {
  // Both lists must go together, since playing_ holds indexes into entries_. nextTicket_ carries
  // on, so a ticket a source still holds matches no later play and Settle ignores it.
  entries_.clear();
  playing_.clear();
}

std::uint64_t AudioPlayLog::AddPlaying(PlayLogEntry entry, AudioSource& source) {
  // A source destroyed without stopping leaves its last reading as it was.
  std::erase_if(playing_, [](const Playing& p) { return !p.source; });
  const std::uint64_t ticket = nextTicket_++;
  // The size before the push is the new entry's index, which stays valid when the vector
  // reallocates.
  playing_.push_back({ticket, entries_.size(), &source});
  entries_.push_back(std::move(entry));
  return ticket;
}

void AudioPlayLog::Settle(std::uint64_t ticket, bool loop) {
  // Few plays are open at once: one per source at most.
  for (auto it = playing_.begin(); it != playing_.end(); ++it) {
    if (it->ticket != ticket) continue;
    entries_[it->entry].loop = loop;
    playing_.erase(it);
    return;
  }
}

// ---- AudioSource ----

void AudioSource::Play() {
  if (!clip || !isActiveAndEnabled()) return;
  SettleLog();  // a restart ends the play before it
  playing_ = clip;
  startedAt_ = runtime().time().time();
  logTicket_ = PlayLog(runtime()).AddPlaying(Entry(*clip, mute ? 0.0f : volume, false), *this);
}

void AudioSource::Stop() {
  SettleLog();
  playing_ = nullptr;
}

void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale) {
  if (!isActiveAndEnabled()) return;
  PlayLog(runtime()).Add(Entry(oneShot, mute ? 0.0f : volume * volumeScale, true));
}

void AudioSource::SettleLog() {
  if (logTicket_ == 0) return;
  PlayLog(runtime()).Settle(logTicket_, loop);
  // Zero makes a second settle do nothing, as when Stop is followed by OnDisable.
  logTicket_ = 0;
}

double AudioSource::Elapsed() const { return runtime().time().time() - startedAt_; }

// playing_ stays set after a clip runs out, so the length test decides; clearing loop past that
// length ends the play at once.
bool AudioSource::isPlaying() const {
  if (!playing_) return false;
  // Frame times are sums of 1/60 s steps; a clip that has run its length must not read as playing.
  return loop || Elapsed() < playing_->length - kTimeEpsilon;
}

double AudioSource::time() const {
  if (!isPlaying()) return 0;
  const double elapsed = Elapsed();
  if (!loop) return elapsed;
  // A 2 s clip looping for 5 s reads 1 s; the length check avoids fmod by zero, which gives NaN.
  return playing_->length > 0 ? std::fmod(elapsed, playing_->length) : 0;
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

PlayLogEntry AudioSource::Entry(const AudioClip& played, float effectiveVolume, bool oneShot) const {
  return {runtime().time().time(), detail::ObjectPath(&gameObject()), played.path, effectiveVolume, oneShot, false};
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
