#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/asset.h"
#include "engine/object.h"
#include "engine/ref.h"

namespace engine {

class Runtime;

class AudioSource;

// One start of a sound. Nothing is heard in a headless run, so this is how a sound is observed.
struct PlayLogEntry {
  double time;         // game time of the start
  std::string source;  // object path "Root/Child"
  std::string clip;    // the clip's resource path
  float volume;        // effective volume at the start: 0 when muted
  bool oneShot;
  // Whether it loops as a listener hears it: the source's flag for as long as this play lasts
  // (game code sets it right after Play), fixed once the play is stopped or replaced.
  bool loop;
};

// Every sound started in one runtime, oldest first.
class AudioPlayLog {
 public:
  // Plays still going read their source's loop flag as it stands now.
  const std::vector<PlayLogEntry>& entries() const;
  void Add(PlayLogEntry entry) { entries_.push_back(std::move(entry)); }
  void Clear();

 private:
  friend class AudioSource;
  // A play whose loop flag follows `source` until Settle(ticket) fixes it.
  std::uint64_t AddPlaying(PlayLogEntry entry, AudioSource& source);
  void Settle(std::uint64_t ticket, bool loop);

  struct Playing {
    std::uint64_t ticket;
    std::size_t entry;
    Ref<AudioSource> source;
  };
  mutable std::vector<PlayLogEntry> entries_;
  mutable std::vector<Playing> playing_;
  std::uint64_t nextTicket_ = 1;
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
  PlayLogEntry Entry(const AudioClip& played, float effectiveVolume, bool oneShot) const;
  // Fixes the log entry of the play that is ending.
  void SettleLog();

  const AudioClip* playing_ = nullptr;  // the clip Play started; the field may change meanwhile
  double startedAt_ = 0;
  std::uint64_t logTicket_ = 0;  // the play log's entry for the current play, 0 when none
};

// Registers AudioSource with its fields; the app calls it with the other registrations.
void RegisterAudioTypes();

}  // namespace engine
