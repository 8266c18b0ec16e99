/*
 * Checks AudioManager with the shipped clips and with small clip sets written by the test, and
 * AudioVolumeRunTimeManager with objects built by hand. Boot starts a runtime and instantiates the
 * LoadingOnce template, which sets AudioManager::instance. What was played is read from the
 * engine's play log, in order. The sound and music switches live in ArchiveData, so tests change
 * them there and then have the audio side take them over.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/template.h"
#include "game/core/archive_data.h"
#include "game/core/audio_manager.h"
#include "game/core/event_dispatcher.h"
#include "game/register_game.h"
#include "kits/tactical_ai/ai_gun.h"
#include "tests/common/test_runtime.h"
#include "tests/game/shipped_content_test.h"

namespace korvadine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class AudioManagerTest : public ShippedContentTest {
 protected:
  // Starts a fresh runtime, but switches saved in ArchiveData beforehand carry over, which lets a
  // test boot with sound already off.
  AudioManager& Boot() {
    Start();
    const auto* once = rt().resources().Load<engine::Template>("LoadingOnce/LoadingOnce");
    EXPECT_NE(once, nullptr);
    rt().DontDestroyOnLoad(rt().Instantiate(*once));
    EXPECT_TRUE(AudioManager::instance);
    return *AudioManager::instance;
  }
  std::vector<std::string> Played() {
    std::vector<std::string> out;
    // Keeps what follows the last slash, so "Music/Extra/Sound_Button" becomes "Sound_Button".
    // Without a slash, rfind gives npos, adding 1 wraps to 0 and the whole name is kept.
    for (const auto& e : engine::PlayLog(rt()).entries()) out.push_back(e.clip.substr(e.clip.rfind('/') + 1));
    return out;
  }
};

// Clips are looked up by the enumerator's own name, so adding a SoundType without a clip of that
// name fails here.
TEST_F(AudioManagerTest, EveryEnumeratorHasItsClip) {
  AudioManager& audio = Boot();
  for (SoundType sound : EnumValues<SoundType>())
    EXPECT_TRUE(audio.allAudioClip.count(ToString(sound))) << ToString(sound);
  EXPECT_TRUE(audio.allAudioClip.count("Music_MainInterface"));
  EXPECT_FALSE(audio.isLoad);
}

// Of five calls three reach the log: the repeated button and the immediate repeat of the coin are
// dropped, while a different effect plays at once and the coin plays again after 0.55 s.
TEST_F(AudioManagerTest, SameEffectPlaysOncePerGuardWindowDifferentEffectsLayer) {
  AudioManager& audio = Boot();
  audio.PlayEffect(SoundType::Sound_Button);
  audio.PlayEffect(SoundType::Sound_Button);
  audio.PlayEffect(SoundType::Sound_GetCoin);
  EXPECT_THAT(Played(), ElementsAre("Sound_Button", "Sound_GetCoin"));
  audio.PlayEffect(SoundType::Sound_GetCoin);
  rt().RunFor(0.55);  // the guard window has rolled over
  audio.PlayEffect(SoundType::Sound_GetCoin);
  EXPECT_THAT(Played(), ElementsAre("Sound_Button", "Sound_GetCoin", "Sound_GetCoin"));
  for (const auto& e : engine::PlayLog(rt()).entries()) EXPECT_TRUE(e.oneShot);
}

TEST_F(AudioManagerTest, SwitchedOffSoundPlaysNothingAndSetsNoGuard) {
  // Saved before Boot, so the manager comes up with sound off.
  ArchiveData::GetInstance()->SetSoundIsOn(false);
  AudioManager& audio = Boot();
  EXPECT_FALSE(audio.isSoundVolumeOn());
  audio.PlayEffect(SoundType::Sound_Button);
  EXPECT_TRUE(Played().empty());
  // A suppressed effect must not be remembered as the current clip; otherwise the same effect,
  // played below right after switching on, would be dropped as a repeat.
  EXPECT_EQ(audio._currnetAC, nullptr);
  ArchiveData::GetInstance()->SetSoundIsOn(true);
  audio.SetIsSoundVolumeOn(false);  // the value is read back from the archive
  EXPECT_TRUE(audio.isSoundVolumeOn());
  audio.PlayEffect(SoundType::Sound_Button);
  EXPECT_THAT(Played(), ElementsAre("Sound_Button"));
}

// Asking for music that is already playing adds no log entry. Stopping both mutes and halts the
// source, so the next request has to start it again and lift the mute. JustMuteGamingMusic differs
// in leaving the source running.
TEST_F(AudioManagerTest, MusicDoesNotRestartAndComesBackAfterStop) {
  AudioManager& audio = Boot();
  audio.PlayBackGroundMusic(MusicType::Music_MainInterface, true);
  rt().RunFor(1);
  audio.PlayBackGroundMusic(MusicType::Music_MainInterface, true);
  EXPECT_EQ(Played().size(), 1u) << "already playing: not restarted";
  EXPECT_TRUE(audio.musicSource()->loop);
  audio.StopPlayGameingMusic();
  EXPECT_TRUE(audio.musicSource()->mute);
  EXPECT_FALSE(audio.musicSource()->isPlaying());
  audio.PlayBackGroundMusic(MusicType::Music_MainInterface, false);
  EXPECT_EQ(Played().size(), 2u);
  EXPECT_FALSE(audio.musicSource()->mute);
  audio.JustMuteGamingMusic(true);
  EXPECT_TRUE(audio.musicSource()->mute);
  EXPECT_TRUE(audio.musicSource()->isPlaying());
}

TEST_F(AudioManagerTest, GunVolumesFollowTheSoundSwitchAndComeBackAsConfigured) {
  Boot();
  auto* gunObject = rt().CreateGameObject("EnemyGun");
  // Kept inactive while it is put together, so the follower wakes with its flag set and the gun's
  // volumes already at their configured values.
  gunObject->SetActive(false);
  auto* source = gunObject->AddComponent<engine::AudioSource>();
  auto* gun = gunObject->AddComponent<kits::AIGun>();
  // Two different values, so restoring the wrong one would show.
  gun->bulletSoundVolume = 0.6f;
  gun->reloadSoundVolume = 0.3f;
  auto* follower = gunObject->AddComponent<AudioVolumeRunTimeManager>();
  follower->isAIPlayerGunScript = true;
  gunObject->SetActive(true);
  EXPECT_FLOAT_EQ(source->volume, 1.0f);

  ArchiveData::GetInstance()->SetSoundIsOn(false);
  // The follower takes over the saved switch when this event arrives.
  Events().TriggerEvent(EventStringEnum::OnVolumeChanged);
  EXPECT_EQ(source->volume, 0.0f);
  EXPECT_EQ(gun->bulletSoundVolume, 0.0f);
  EXPECT_EQ(gun->reloadSoundVolume, 0.0f);

  ArchiveData::GetInstance()->SetSoundIsOn(true);
  Events().TriggerEvent(EventStringEnum::OnVolumeChanged);
  // The volumes return to 0.6 and 0.3 and not to 1, so the follower has to keep the configured
  // values while the gun is silenced.
  EXPECT_FLOAT_EQ(gun->bulletSoundVolume, 0.6f);
  EXPECT_FLOAT_EQ(gun->reloadSoundVolume, 0.3f);

  auto* music = rt().CreateGameObject("Ambient");
  music->SetActive(false);
  auto* musicSource = music->AddComponent<engine::AudioSource>();
  music->AddComponent<AudioVolumeRunTimeManager>()->isMusic = true;
  // Sound is still on here and just the music switch is off. No event is raised, so the volume has
  // to be applied when the object becomes active.
  ArchiveData::GetInstance()->SetMusicIsOn(false);
  music->SetActive(true);
  EXPECT_EQ(musicSource->volume, 0.0f) << "music follows the music switch, not the sound one";
  EXPECT_FLOAT_EQ(source->volume, 1.0f);
}

// Defines Sound_Button twice, in the manifest and in a clip file of its own. The error has to name
// both places, so whoever maintains the content can find them.
TEST_F(AudioManagerTest, ClipErrors) {
  content_.Write("resources/Music/manifest.json", R"({"clips": {"Sound_Button": {"length": 0.2}}})");
  content_.Write("resources/Music/Extra/Sound_Button.clip.json", R"({"length": 0.3})");
  Stop();  // a data folder takes one runtime at a time
  runtime_ = std::make_unique<engine::Runtime>(RuntimeTest::config());
  auto* go = rt().CreateGameObject("Audio");
  // The manager's two child sources have to exist before it wakes, so the object stays inactive
  // until they are in place.
  go->SetActive(false);
  for (const char* n : {"AudioSource_Music", "AudioSource_Sound"}) {
    rt().CreateGameObject(n, &go->transform())->AddComponent<engine::AudioSource>();
  }
  go->AddComponent<AudioManager>();
  try {
    // Clips are loaded on activation, so this is the call that throws.
    go->SetActive(true);
    FAIL() << "expected a duplicate clip error";
  } catch (const engine::ContentError& e) {
    EXPECT_THAT(e.what(), HasSubstr("two audio clips are named \"Sound_Button\""));
    EXPECT_THAT(e.what(), HasSubstr("Music/manifest.json"));
    EXPECT_THAT(e.what(), HasSubstr("Music/Extra/Sound_Button.clip.json"));
  }
}

// With a single clip defined, the manager still starts up. The missing ones are reported by the
// play call that asks for them, for effects and music alike.
TEST_F(AudioManagerTest, UnknownClipIsAnErrorAtTheCall) {
  content_.Write("resources/Music/manifest.json", R"({"clips": {"Sound_Button": {"length": 0.2}}})");
  Stop();  // a data folder takes one runtime at a time
  runtime_ = std::make_unique<engine::Runtime>(RuntimeTest::config());
  auto* go = rt().CreateGameObject("Audio");
  go->SetActive(false);
  for (const char* n : {"AudioSource_Music", "AudioSource_Sound"}) {
    rt().CreateGameObject(n, &go->transform())->AddComponent<engine::AudioSource>();
  }
  auto* audio = go->AddComponent<AudioManager>();
  go->SetActive(true);
  audio->PlayEffect(SoundType::Sound_Button);
  EXPECT_THROW(audio->PlayEffect(SoundType::WinSound), std::logic_error);
  EXPECT_THROW(audio->PlayBackGroundMusic(MusicType::Music_MainInterface, true), std::logic_error);
}

}  // namespace
}  // namespace korvadine::test
