#pragma once

#include <string>
#include <vector>

#include "engine/asset.h"
#include "engine/object.h"

namespace engine {

class Runtime;

// One start of a sound. Nothing is heard in a headless run, so this is how a sound is observed.
struct PlayLogEntry {
  double time;         // game time of the start
  std::string source;  // object path "Root/Child"
  std::string clip;    // the clip's resource path
  float volume;        // effective volume: 0 when muted
  bool oneShot;
  bool loop;
};

// Every sound started in one runtime, oldest first.
class AudioPlayLog {
 public:
  const std::vector<PlayLogEntry>& entries() const { return entries_; }
  void Add(PlayLogEntry entry) { entries_.push_back(std::move(entry)); }
  void Clear() { entries_.clear(); }

 private:
  std::vector<PlayLogEntry> entries_;
};

AudioPlayLog& PlayLog(Runtime& runtime);

// Plays clips on its object. Playback is bookkeeping against scaled game time: the clip counts
// as playing for its length, and pauses with the time scale. `loop` is read live, as game code
// may set it right after Play: while it is set the clip plays on forever.
class AudioSource : public Component {
 public:
  const AudioClip* clip = nullptr;
  float volume = 1;
  bool mute = false;
  bool loop = false;
  bool playOnAwake = false;

  // Starts `clip` from the beginning, restarting it if it is playing. Does nothing without a
  // clip or while the source is not active and enabled.
  void Play();
  void Stop();
  // Layered over whatever plays: the current clip is neither stopped nor replaced, and the
  // one-shot does not count towards isPlaying.
  void PlayOneShot(const AudioClip& oneShot, float volumeScale = 1);

  bool isPlaying() const;
  // Seconds into the current clip (wrapped while looping); 0 when nothing plays.
  double time() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  double Elapsed() const;
  void Record(const AudioClip& played, float effectiveVolume, bool oneShot, bool looping) const;

  const AudioClip* playing_ = nullptr;  // the clip Play started; the field may change meanwhile
  double startedAt_ = 0;
};

// Registers AudioSource with its fields; the app calls it with the other registrations.
void RegisterAudioTypes();

}  // namespace engine
