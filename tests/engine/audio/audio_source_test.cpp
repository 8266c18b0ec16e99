/*
 * Checks when an AudioSource counts as playing, how far its clip has run and what the runtime's
 * play log records. Clips are JSON files that give a length, and time passes only when Frames
 * steps the runtime by 1/60 s, multiplied by the time scale. The fixture registers the audio types
 * and writes the clips before the runtime starts; a test that adds content starts it again. Log
 * entries remain after a play has ended, so tests address them by the order of the plays.
 */
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/template.h"
#include "tests/common/test_runtime.h"

namespace korvadine::test {
namespace {

using engine::AudioClip;
using engine::AudioSource;

class AudioTest : public RuntimeTest {
 protected:
  // The base SetUp comes last because it starts the runtime, which should find the types and clip
  // files in place.
  void SetUp() override {
    engine::RegisterAudioTypes();
    content_.Write("resources/Sfx/Music.clip.json", R"({"length": 0.5})");
    content_.Write("resources/Sfx/Shot.clip.json", R"({"length": 0.2})");
    RuntimeTest::SetUp();
  }
  // Throws with the path when a clip does not load, so a test fails there and not on a null
  // reference.
  const AudioClip& Clip(const char* path) {
    const AudioClip* clip = rt().resources().Load<AudioClip>(path);
    if (!clip) throw std::runtime_error(std::string("no clip ") + path);
    return *clip;
  }
  // A source on "Player/Gun", holding the 0.5 s music clip.
  AudioSource* NewSource() {
    auto* player = rt().CreateGameObject("Player");
    // The parent gives the log a path to show, "Player/Gun", and lets a test deactivate the source
    // from above.
    auto* source = rt().CreateGameObject("Gun", &player->transform())->AddComponent<AudioSource>();
    source->clip = &Clip("Sfx/Music");
    return source;
  }
  const std::vector<engine::PlayLogEntry>& Log() { return engine::PlayLog(rt()).entries(); }
};

TEST_F(AudioTest, IsPlayingFollowsTheClipLengthInScaledGameTime) {
  struct Case {
    double timeScale;
    // The clip lasts 0.5 * 60 / scale frames, which is 30, 60 and 15, and the last playing frame
    // is one less.
    int lastPlayingFrame;  // a 0.5 s clip at 1/60 s frames
  };
  for (const Case c : {Case{1, 29}, Case{0.5, 59}, Case{2, 14}}) {
    // A new runtime for each case puts the time scale and the clock back to their starting values.
    Start();
    rt().time().SetTimeScale(c.timeScale);
    AudioSource* source = NewSource();
    Frames(6);  // game and real time apart before the start
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    Frames(c.lastPlayingFrame);
    EXPECT_TRUE(source->isPlaying()) << "scale " << c.timeScale;
    // The position counts in game seconds: 59 frames at scale 0.5 give about 0.492 s.
    EXPECT_NEAR(source->time(), c.lastPlayingFrame / 60.0 * c.timeScale, 1e-9);
    Frames(1);
    EXPECT_FALSE(source->isPlaying()) << "scale " << c.timeScale;
    EXPECT_EQ(source->time(), 0);
  }

  Start();
  AudioSource* source = NewSource();
  source->Play();
  rt().time().SetTimeScale(0);
  Frames(120);
  EXPECT_TRUE(source->isPlaying()) << "a paused game holds the clip";
}

TEST_F(AudioTest, PlayRestartsStopEndsAndLoopPlaysOnWrapping) {
  AudioSource* source = NewSource();
  source->Play();
  // Without the restart, these 20 frames and the 29 below would exceed the clip's 30 and it would
  // have ended.
  Frames(20);
  source->Play();
  EXPECT_EQ(source->time(), 0);
  Frames(29);
  EXPECT_TRUE(source->isPlaying()) << "the restart counts the full length again";
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->time(), 0);

  source->Play();
  source->loop = true;  // read live: game code sets it right after Play
  Frames(40);
  EXPECT_TRUE(source->isPlaying());
  // 40 frames are about 0.667 s, so one wrap of 0.5 s leaves about 0.167 s.
  EXPECT_NEAR(source->time(), 40 / 60.0 - 0.5, 1e-9);
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  // One entry for each of the three Play calls; wrapping around adds none.
  EXPECT_EQ(Log().size(), 3u);
}

// The log says whether a play loops as it is heard: game code sets the flag right after Play, and
// what a stopped or replaced play did stays as it was.
TEST_F(AudioTest, PlayLogShowsTheLoopFlagAsHeard) {
  AudioSource* source = NewSource();
  source->Play();
  source->loop = true;
  ASSERT_EQ(Log().size(), 1u);
  EXPECT_TRUE(Log()[0].loop) << "set right after Play";
  // Long enough to wrap once, which must neither add an entry nor change the flag.
  Frames(40);
  EXPECT_TRUE(Log()[0].loop);
  source->Stop();
  source->loop = false;
  EXPECT_TRUE(Log()[0].loop) << "fixed when the play stopped";

  source->Play();  // a single play, not looping
  Frames(10);
  source->Play();  // replaced while still playing: that play is over as it was
  source->loop = true;
  ASSERT_EQ(Log().size(), 3u);
  // The replaced play keeps the flag it had when it was replaced, though the same source loops
  // now.
  EXPECT_FALSE(Log()[1].loop);
  EXPECT_TRUE(Log()[2].loop);

  source->SetEnabled(false);  // disabling stops it
  source->loop = false;
  EXPECT_TRUE(Log()[2].loop);
  // The source is disabled, so this shot leaves no entry. Only the one after enabling does, which
  // makes four.
  source->PlayOneShot(Clip("Sfx/Shot"));
  source->SetEnabled(true);
  source->PlayOneShot(Clip("Sfx/Shot"));
  ASSERT_EQ(Log().size(), 4u);
  EXPECT_FALSE(Log()[3].loop) << "one-shots never loop";
  EXPECT_TRUE(Log()[0].loop);
}

TEST_F(AudioTest, OneShotsLayerOverTheClipAndLogTheirEffectiveVolume) {
  AudioSource* source = NewSource();
  source->volume = 0.5f;
  const AudioClip& shot = Clip("Sfx/Shot");
  source->Play();
  Frames(6);
  // The logged volume is the source's times the shot's: 0.5 * 0.5 = 0.25, and 0.5 for the next
  // one, which takes the default.
  source->PlayOneShot(shot, 0.5f);
  source->PlayOneShot(shot);
  EXPECT_EQ(source->clip, &Clip("Sfx/Music"));
  EXPECT_NEAR(source->time(), 0.1, 1e-9) << "the clip plays on";
  // With the 6 frames before, this makes 30, exactly the length of the music clip.
  Frames(24);
  EXPECT_FALSE(source->isPlaying()) << "one-shots do not extend the clip";
  source->PlayOneShot(shot);
  EXPECT_FALSE(source->isPlaying()) << "a one-shot alone is not the clip playing";

  ASSERT_EQ(Log().size(), 4u);
  struct Want {
    const char* clip;
    float volume;
    bool oneShot;
    double time;
  };
  // Times are game seconds since the runtime started: 6 frames give 0.1 and 30 give 0.5.
  const Want want[] = {{"Sfx/Music", 0.5f, false, 0},
                       {"Sfx/Shot", 0.25f, true, 0.1},
                       {"Sfx/Shot", 0.5f, true, 0.1},
                       {"Sfx/Shot", 0.5f, true, 0.5}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(Log()[i].source, "Player/Gun");
    EXPECT_EQ(Log()[i].clip, want[i].clip) << i;
    EXPECT_FLOAT_EQ(Log()[i].volume, want[i].volume) << i;
    EXPECT_EQ(Log()[i].oneShot, want[i].oneShot) << i;
    EXPECT_NEAR(Log()[i].time, want[i].time, 1e-9) << i;
  }
  engine::PlayLog(rt()).Clear();
  EXPECT_TRUE(Log().empty());
}

// Muting changes only the volume that is logged: the clip still counts as playing, and both plays
// get their entries.
TEST_F(AudioTest, MutedSourcePlaysSilentlyAndLogsVolumeZero) {
  AudioSource* source = NewSource();
  source->mute = true;
  source->Play();
  source->PlayOneShot(Clip("Sfx/Shot"), 0.7f);
  EXPECT_TRUE(source->isPlaying());
  ASSERT_EQ(Log().size(), 2u);
  EXPECT_EQ(Log()[0].volume, 0.0f);
  EXPECT_EQ(Log()[1].volume, 0.0f);
}

TEST_F(AudioTest, InactiveSourcePlaysNothingAndDeactivationStops) {
  AudioSource* source = NewSource();
  source->SetEnabled(false);
  source->Play();
  source->PlayOneShot(Clip("Sfx/Shot"));
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(Log().empty());

  source->SetEnabled(true);
  // A looping clip does not end by itself, so only the deactivation can stop it.
  source->loop = true;
  source->Play();
  // Deactivates the parent, so the source becomes inactive although its own object and component
  // were not touched.
  source->gameObject().transform().parent()->gameObject().SetActive(false);
  EXPECT_FALSE(source->isPlaying());
  source->clip = nullptr;
  source->gameObject().transform().parent()->gameObject().SetActive(true);
  source->Play();
  EXPECT_FALSE(source->isPlaying()) << "no clip, nothing to play";
  // Only the looping play was logged; playing while disabled or without a clip leaves no entry.
  EXPECT_EQ(Log().size(), 1u);
}

TEST_F(AudioTest, TemplateFieldsAndPlayOnAwake) {
  content_.Write("resources/Radio.template.json", R"({"name": "Radio", "components": [
    {"type": "AudioSource", "fields": {"clip": "Sfx/Music", "volume": 0.8, "loop": true, "playOnAwake": true}}]})");
  // The runtime from SetUp started before the template was written, so a new one is started on the
  // same content folder.
  Start();
  const auto* tmpl = rt().resources().Load<engine::Template>("Radio");
  ASSERT_NE(tmpl, nullptr);
  engine::GameObject* radio = rt().Instantiate(*tmpl);
  auto* source = radio->GetComponent<AudioSource>();
  ASSERT_NE(source, nullptr);
  EXPECT_TRUE(source->isPlaying()) << "played on awake, before Instantiate returned";
  ASSERT_EQ(Log().size(), 1u);
  EXPECT_EQ(Log()[0].source, "Radio");
  EXPECT_EQ(Log()[0].clip, "Sfx/Music");
  EXPECT_FLOAT_EQ(Log()[0].volume, 0.8f);
  EXPECT_TRUE(Log()[0].loop);
  EXPECT_FALSE(Log()[0].oneShot);

  // Deactivating ends the first play, and activating starts a second one with its own entry, with
  // no call to Play here.
  radio->SetActive(false);
  radio->SetActive(true);
  EXPECT_EQ(Log().size(), 2u) << "plays again each time it is enabled";
}

}  // namespace
}  // namespace korvadine::test
