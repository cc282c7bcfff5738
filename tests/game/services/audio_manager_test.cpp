// The audio manager on a small world with the silent backend, which records every voice it
// is asked to start (clip name, gain, offset): lookups by exact name, restarts, adjusted
// volume, stop, and the duplicate manager.
#include "game/services/audio_manager.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/audio_engine.h"
#include "engine/audio/silent_audio_backend.h"
#include "engine/audio/synth.h"
#include "engine/core/world.h"

namespace {

using Main::Scripts::GamePlay::SoundSystem::AudioManager;
using Main::Scripts::GamePlay::SoundSystem::Sound;

// Builds named synthetic clips and wraps them in Sound records, so a test can tell which sound
// started by the clip name the backend recorded. The fixture hands the silent backend to its world
// and keeps a pointer to it; Manager() fills in the sounds before activation, which is when
// sources are made and play-on-awake sounds start. Tests then call the manager by sound name and
// read the outcome from the backend's records or from the sources, stepping the world where time
// or the end of a frame matters.
std::shared_ptr<const engine::AudioClip> Clip(const std::string& name, float seconds = 0.5f) {
  engine::ToneSettings tone;
  tone.duration = seconds;
  return std::make_shared<engine::AudioClip>(engine::Synth::Tone(tone, name));
}

Sound Named(const std::string& name, const std::string& clip, float volume = 1) {
  Sound s;
  s.name = name;
  s.clip = Clip(clip);
  s.volume = volume;
  return s;
}

class AudioManagerTest : public ::testing::Test {
 protected:
  AudioManagerTest() {
    auto backend = std::make_unique<engine::SilentAudioBackend>();
    // The pointer has to be taken before the move, which leaves `backend` null. From then on the
    // fixture only borrows it.
    silent = backend.get();
    world.AddSystem<engine::AudioEngine>(std::move(backend));
  }
  // A manager whose creation runs when its object is shown, after the sounds are in place (as
  // a scene sets its fields before any creation runs).
  AudioManager& Manager(std::vector<Sound> sounds, const char* name = "AudioManager") {
    engine::GameObject& object = world.CreateObject(name);
    object.SetActive(false);
    auto& manager = object.AddComponent<AudioManager>();
    manager.sounds = std::move(sounds);
    object.SetActive(true);
    return manager;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(1.0f / 60.0f);
  }
  // Calling back() on an empty list is undefined, so having no plays yet gives an empty string
  // instead.
  std::string LastClip() const { return silent->Plays().empty() ? "" : silent->Plays().back().clip; }

  engine::World world;
  engine::SilentAudioBackend* silent = nullptr;
};

TEST_F(AudioManagerTest, EachSoundGetsItsOwnSourceWithTheRecordsSettings) {
  Sound looped = Named("Music", "music", 0.4f);
  looped.pitch = 1.5f;
  looped.loop = true;
  // The braces copy `looped` into the manager's list, so its source has to be looked up in
  // m.sounds, not in the local record.
  AudioManager& m = Manager({Named("Merge", "merge"), looped});
  ASSERT_EQ(AudioManager::Instance().Get(), &m);
  ASSERT_TRUE(m.sounds[0].source);
  ASSERT_TRUE(m.sounds[1].source);
  EXPECT_NE(m.sounds[0].source.Get(), m.sounds[1].source.Get());
  EXPECT_EQ(&m.sounds[1].source->Owner(), &m.Owner());
  EXPECT_FLOAT_EQ(m.sounds[1].source->volume, 0.4f);
  EXPECT_FLOAT_EQ(m.sounds[1].source->pitch, 1.5f);
  EXPECT_TRUE(m.sounds[1].source->loop);
  // Nothing plays before it is asked to.
  EXPECT_EQ(silent->PlayCount(), 0u);
}

TEST_F(AudioManagerTest, PlayOnAwakeStartsAtCreationAndOnlyThatOne) {
  Sound awake = Named("Ambience", "ambience");
  awake.playOnAwake = true;
  // The flagged sound comes second, so a manager that simply started its first entry would fail.
  // No frame is stepped: the voice must already run when Manager() returns.
  AudioManager& m = Manager({Named("Merge", "merge"), awake});
  EXPECT_EQ(silent->PlayCount(), 1u);
  EXPECT_EQ(LastClip(), "ambience");
  EXPECT_TRUE(m.sounds[1].source->IsPlaying());
  EXPECT_FALSE(m.sounds[0].source->IsPlaying());
}

TEST_F(AudioManagerTest, NameLookupIsExactAndTheFirstOfEqualNamesWins) {
  // The equal names carry different clips, so the recorded clip tells which entry the lookup
  // picked.
  AudioManager& m = Manager({Named("Coin", "first"), Named("Coin", "second"), Named("coin", "lower")});
  struct Case {
    const char* name;
    const char* clip;  // "" when nothing may start
  } cases[] = {{"Coin", "first"}, {"coin", "lower"}, {"COIN", ""}, {"Coin ", ""}, {"", ""}};
  for (const Case& c : cases) {
    // Plays pile up across the cases, so each case is judged by the growth of the count. The last
    // clip alone would not do: after "coin" it stays "lower" while "COIN" starts nothing.
    const std::size_t before = silent->PlayCount();
    m.Play(c.name);
    if (*c.clip) {
      EXPECT_EQ(silent->PlayCount(), before + 1) << c.name;
      EXPECT_EQ(LastClip(), c.clip) << c.name;
    } else {
      EXPECT_EQ(silent->PlayCount(), before) << "\"" << c.name << "\" matches no sound";
    }
  }
  EXPECT_FALSE(m.sounds[1].source->IsPlaying());
}

TEST_F(AudioManagerTest, PlayWhilePlayingRestartsFromTheBeginning) {
  AudioManager& m = Manager({Named("Merge", "merge")});
  engine::AudioSource& source = *m.sounds[0].source;
  m.Play("Merge");
  // 12 frames are 0.2 s of a 0.5 s clip, so the voice is still running when Play comes again. The
  // tolerance of 0.02 s leaves room for one frame.
  Frames(12);
  ASSERT_TRUE(source.IsPlaying());
  EXPECT_NEAR(source.Time(), 0.2, 0.02);
  // Saved now because the second Play adds a new last record, and the old voice could not be found
  // through back() any more.
  const engine::VoiceId first = silent->Plays().back().voice;
  m.Play("Merge");
  EXPECT_FALSE(silent->IsActive(first)) << "the old voice ends";
  EXPECT_EQ(silent->ActiveVoiceCount(), 1u);
  EXPECT_EQ(silent->Plays().back().offset, 0);
  EXPECT_EQ(source.Time(), 0);
}

TEST_F(AudioManagerTest, AdjustedVolumePlaysWhileTheRecordKeepsItsOwn) {
  AudioManager& m = Manager({Named("Merge", "merge", 0.8f)});
  m.AdjustVolume("Merge", 0.25f);
  // An unknown name must change nothing. If it reached "Merge", the gain below would be 0.9 and
  // not 0.25.
  m.AdjustVolume("Nothing", 0.9f);
  m.Play("Merge");
  EXPECT_FLOAT_EQ(silent->Plays().back().settings.gain, 0.25f);
  EXPECT_FLOAT_EQ(m.sounds[0].volume, 0.8f);
  // A change while it plays reaches the playing voice.
  m.AdjustVolume("Merge", 0.5f);
  Frames(1);
  EXPECT_FLOAT_EQ(silent->SettingsOf(silent->Plays().back().voice).gain, 0.5f);
}

TEST_F(AudioManagerTest, StopAndStopAll) {
  AudioManager& m = Manager({Named("A", "a"), Named("B", "b"), Named("C", "c")});
  m.Play("A");
  m.Play("B");
  m.Play("C");
  m.Stop("B");
  // No sound is called "Z", so this must leave A and C running.
  m.Stop("Z");
  EXPECT_TRUE(m.sounds[0].source->IsPlaying());
  EXPECT_FALSE(m.sounds[1].source->IsPlaying());
  EXPECT_TRUE(m.sounds[2].source->IsPlaying());
  m.StopAll();
  for (const Sound& s : m.sounds) EXPECT_FALSE(s.source->IsPlaying()) << s.name;
  EXPECT_EQ(silent->ActiveVoiceCount(), 0u);
}

TEST_F(AudioManagerTest, SoundWithoutAClipPlaysNothing) {
  Sound mute;
  mute.name = "Mute";
  AudioManager& m = Manager({mute});
  m.Play("Mute");
  EXPECT_EQ(silent->PlayCount(), 0u);
  // A sound without a clip still gets a source, which is why this can be dereferenced.
  EXPECT_FALSE(m.sounds[0].source->IsPlaying());
}

TEST_F(AudioManagerTest, SecondManagerDestroysItselfAndAddsNoSources) {
  Sound awake = Named("Music", "music");
  awake.playOnAwake = true;
  AudioManager& first = Manager({Named("Merge", "merge")}, "first");
  // A handle rather than a reference, because the duplicate is gone after the next frame and a
  // reference would dangle; the handle then tests false.
  engine::Handle<AudioManager> second(Manager({awake}, "second"));
  EXPECT_EQ(AudioManager::Instance().Get(), &first);
  EXPECT_EQ(silent->PlayCount(), 0u) << "the duplicate's play-on-awake sound must not start";
  Frames(1);
  EXPECT_FALSE(second) << "destroyed at the end of the frame";
  EXPECT_EQ(AudioManager::Instance().Get(), &first);
  AudioManager::Instance()->Play("Merge");
  EXPECT_EQ(LastClip(), "merge");
}

TEST_F(AudioManagerTest, InstanceIsAbsentOnceTheManagerIsDestroyed) {
  AudioManager& m = Manager({Named("Merge", "merge")});
  world.Destroy(m.Owner());
  // Destroy takes effect at the end of a frame, so one step is needed before the instance is gone.
  Frames(1);
  EXPECT_FALSE(AudioManager::Instance());
}

}  // namespace
