// Audio sources on the silent backend: what would play, when it starts and stops, and what
// settings it would play with.
#include "engine/audio/audio_source.h"

#include <memory>

#include <gtest/gtest.h>

#include "engine/audio/audio_engine.h"
#include "engine/audio/silent_audio_backend.h"
#include "engine/audio/synth.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/warm_up.h"
#include "engine/core/world.h"

namespace {

using engine::AudioEngine;
using engine::AudioSource;
using engine::SilentAudioBackend;

// Makes a tone `seconds` long with the other tone settings left at their defaults. The tests
// reason only about its length, and about `name`, which is what the silent backend reports in
// Plays().
std::shared_ptr<const engine::AudioClip> Clip(const char* name, float seconds) {
  engine::ToneSettings tone;
  tone.duration = seconds;
  return std::make_shared<engine::AudioClip>(engine::Synth::Tone(tone, name));
}

// The backend is handed over to the engine system inside `world`, so `silent` and `engine` are
// plain pointers that the fixture doesn't own. `silent` is taken before the move, because the
// unique_ptr is empty afterwards.
class Sources : public ::testing::Test {
 protected:
  Sources() {
    auto backend = std::make_unique<SilentAudioBackend>();
    silent = backend.get();
    engine = &world.AddSystem<AudioEngine>(std::move(backend));
  }
  // A hidden object with a source, configured, not yet shown.
  AudioSource& Source(std::shared_ptr<const engine::AudioClip> clip, bool playOnEnable = true) {
    engine::GameObject& o = world.CreateObject("Sound");
    // Hidden before the source is added, so that nothing can start until the test has set its
    // fields; showing the object is then what triggers playOnEnable.
    o.SetActive(false);
    // Each call points `object` at the newest sound, so a test with two sources shows or hides
    // only the last one through it.
    object = &o;
    auto& source = o.AddComponent<AudioSource>(std::move(clip));
    source.playOnEnable = playOnEnable;
    return source;
  }
  void Step(float dt, int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Step(dt);
  }

  engine::World world;
  SilentAudioBackend* silent = nullptr;
  AudioEngine* engine = nullptr;
  engine::GameObject* object = nullptr;
};

TEST_F(Sources, PlaysWhileShownAndStopsWhenHidden) {
  auto& source = Source(Clip("merge", 0.3f));
  source.loop = true;
  EXPECT_EQ(silent->PlayCount(), 0u);
  object->SetActive(true);
  EXPECT_TRUE(source.IsPlaying());
  ASSERT_EQ(silent->PlayCount(), 1u);
  // Plays() is the record of starts, while ActiveVoiceCount() tells what still sounds; the tests
  // need both to tell a restart from a voice that simply went on.
  EXPECT_EQ(silent->Plays().back().clip, "merge");
  EXPECT_EQ(silent->ActiveVoiceCount(), 1u);
  Step(0.1f, 5);
  object->SetActive(false);
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_EQ(silent->ActiveVoiceCount(), 0u);
  object->SetActive(true);
  EXPECT_EQ(silent->PlayCount(), 2u) << "shown again, it sounds again";
}

TEST_F(Sources, NonLoopingClipEndsAfterItsLengthInRealTime) {
  auto& source = Source(Clip("pop", 0.25f));
  object->SetActive(true);
  engine::Time::SetTimeScale(0);  // a paused game does not hold sounds
  // Two frames reach 0.2 s of the 0.25 s clip, so it still plays; the third reaches 0.3 s and ends
  // it. With the time scale at 0, only real time can have moved it on.
  Step(0.1f, 2);
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_NEAR(source.Time(), 0.2, 1e-6);
  Step(0.1f);
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_EQ(silent->ActiveVoiceCount(), 0u);
  EXPECT_EQ(engine->PlayingSourceCount(), 0u);
}

TEST_F(Sources, PitchScalesHowFastTheClipRunsOut) {
  auto& source = Source(Clip("pop", 0.4f));
  // At pitch 2 each 0.1 s frame uses up 0.2 s of the clip: after the first frame half of the 0.4 s
  // is left, after the second nothing.
  source.pitch = 2;
  object->SetActive(true);
  Step(0.1f);
  EXPECT_TRUE(source.IsPlaying());
  Step(0.1f);
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_FLOAT_EQ(silent->Plays().back().settings.pitch, 2);
}

TEST_F(Sources, LoopKeepsPlayingAndWrapsItsTime) {
  auto& source = Source(Clip("belt", 0.25f));
  source.loop = true;
  object->SetActive(true);
  // 0.3 s into a 0.25 s loop is 0.05 s into the second round. The play count stays at 1 because
  // wrapping goes on in the same voice instead of starting a new one.
  Step(0.1f, 3);
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_NEAR(source.Time(), 0.05, 1e-6);
  EXPECT_EQ(silent->PlayCount(), 1u);
}

TEST_F(Sources, PlayRestartsFromTheBeginningAndStopStops) {
  auto& source = Source(Clip("coin", 1), false);
  object->SetActive(true);
  EXPECT_FALSE(source.IsPlaying()) << "playOnEnable off";
  source.Play();
  Step(0.25f);
  // A quarter second into a one-second clip, so the first voice is still sounding when the second
  // starts; without the stop, two would be active.
  source.Play();
  EXPECT_EQ(silent->PlayCount(), 2u);
  EXPECT_EQ(silent->ActiveVoiceCount(), 1u) << "the first voice was stopped";
  EXPECT_EQ(source.Time(), 0);
  source.Stop();
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_EQ(silent->ActiveVoiceCount(), 0u);
}

TEST_F(Sources, FieldChangesReachThePlayingVoiceWithinTheFrame) {
  auto& source = Source(Clip("music", 5));
  source.volume = 0.8f;
  object->SetActive(true);
  // The voice id is kept so that the later checks look at this same voice: a change of settings
  // must reach it, not come from a restart.
  const engine::VoiceId voice = silent->Plays().back().voice;
  EXPECT_FLOAT_EQ(silent->SettingsOf(voice).gain, 0.8f);
  source.volume = 0.3f;
  source.pitch = 1.5f;
  source.loop = true;
  // Changed fields are passed on during a step, so the settings are read only after one.
  Step(0.1f);
  const engine::VoiceSettings now = silent->SettingsOf(voice);
  EXPECT_FLOAT_EQ(now.gain, 0.3f);
  EXPECT_FLOAT_EQ(now.pitch, 1.5f);
  EXPECT_TRUE(now.loop);
  source.volume = 7;  // out of range: clamped
  Step(0.1f);
  EXPECT_FLOAT_EQ(silent->SettingsOf(voice).gain, 1);
}

TEST_F(Sources, AdjustedVolumeThenPlayPlaysAtTheAdjustedVolume) {
  auto& source = Source(Clip("coin", 1), false);
  object->SetActive(true);
  source.volume = 0.2f;
  // No frame runs between the change and the check, so Play() itself has to read the current
  // volume; waiting for the update in the next step would start the sound at the old one.
  source.Play();
  EXPECT_FLOAT_EQ(silent->Plays().back().settings.gain, 0.2f);
}

TEST_F(Sources, WithoutAClipOrWhileHiddenNothingPlays) {
  auto& noClip = Source(nullptr);
  object->SetActive(true);
  noClip.Play();
  EXPECT_FALSE(noClip.IsPlaying());
  EXPECT_EQ(silent->PlayCount(), 0u);

  // This second source's object is never shown. Unlike the missing clip, playing it is expected to
  // leave a warning, exactly one.
  auto& hidden = Source(Clip("x", 1));
  engine::LogCapture log;
  hidden.Play();
  EXPECT_FALSE(hidden.IsPlaying());
  EXPECT_EQ(silent->PlayCount(), 0u);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "not active"), 1);
}

TEST_F(Sources, OneShotsOverlapAndEndOnTheirOwn) {
  // playOnEnable is off so that the source's own clip stays quiet and every voice counted below is
  // a one-shot.
  auto& source = Source(Clip("main", 1), false);
  object->SetActive(true);
  auto shot = Clip("shot", 0.15f);
  source.PlayOneShot(shot, 0.5f);
  source.PlayOneShot(shot);
  // One-shots count as playing too, though Play() was never called.
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_EQ(silent->ActiveVoiceCount(), 2u);
  EXPECT_FLOAT_EQ(silent->Plays().front().settings.gain, 0.5f);
  // 0.2 s in all, past the 0.15 s shot, so both voices have run out without a Stop().
  Step(0.1f, 2);
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_EQ(silent->ActiveVoiceCount(), 0u);
}

TEST_F(Sources, DestroyedSourceStopsAndLeavesTheEngine) {
  auto& source = Source(Clip("x", 5));
  object->SetActive(true);
  EXPECT_EQ(engine->SourceCount(), 1u);
  world.Destroy(source);
  // The engine's list and the voices are checked after a frame, once the destruction has had a
  // step to be carried out. The clip is 5 s long, so it can't have ended by itself.
  Step(0.1f);
  EXPECT_EQ(engine->SourceCount(), 0u);
  EXPECT_EQ(silent->ActiveVoiceCount(), 0u);
}

TEST_F(Sources, MasterVolumeAndMuteReachTheBackend) {
  engine->SetMasterVolume(0.5f);
  EXPECT_FLOAT_EQ(silent->MasterGain(), 0.5f);
  engine->SetMuted(true);
  EXPECT_FLOAT_EQ(silent->MasterGain(), 0);
  // Unmuting must bring back 0.5, so muting may not overwrite the master volume that was set.
  engine->SetMuted(false);
  EXPECT_FLOAT_EQ(silent->MasterGain(), 0.5f);
}

TEST_F(Sources, NewBackendTakesOverPlayingSoundsWhereTheyWere) {
  auto& source = Source(Clip("music", 2));
  object->SetActive(true);
  // Two frames of 0.25 s put the music at 0.5 s, the offset the new backend must be asked to start
  // from.
  Step(0.25f, 2);
  auto next = std::make_unique<SilentAudioBackend>();
  SilentAudioBackend* second = next.get();
  engine->SetBackend(std::move(next));
  ASSERT_EQ(second->PlayCount(), 1u);
  EXPECT_NEAR(second->Plays().back().offset, 0.5, 1e-6);
  EXPECT_TRUE(source.IsPlaying());
  // The engine's count spans both backends: one start on the first and one for the takeover.
  EXPECT_EQ(engine->VoicesStarted(), 2u);
}

TEST(AudioEngine, IsAddedSilentOnFirstUse) {
  engine::World world;
  engine::GameObject& o = world.CreateObject("Sound");
  // No AudioEngine was added to this world; using a source has to bring one. The object is active
  // from the start and the clip arrives only after the component, so Play() is called explicitly.
  auto& source = o.AddComponent<AudioSource>();
  source.clip = Clip("c", 1);
  source.Play();
  auto* audio = world.GetSystem<AudioEngine>();
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(audio->Backend().Name(), "silent");
  EXPECT_FALSE(audio->Backend().IsAudible());
  EXPECT_TRUE(source.IsPlaying());
}

TEST(SilentAudioBackend, KeepsABoundedHistoryButCountsEverything) {
  SilentAudioBackend backend;
  auto clip = Clip("c", 0.1f);
  for (std::size_t i = 0; i < SilentAudioBackend::kHistory + 10; ++i) backend.Stop(backend.Start(clip, {}));
  EXPECT_EQ(backend.PlayCount(), SilentAudioBackend::kHistory + 10);
  EXPECT_EQ(backend.StopCount(), SilentAudioBackend::kHistory + 10);
  EXPECT_EQ(backend.Plays().size(), SilentAudioBackend::kHistory);
  // Voice ids count up from 1. With ten starts more than the history holds, voices 1 to 10 have
  // dropped out and the oldest one kept is 11.
  EXPECT_EQ(backend.Plays().front().voice, 11u);
}

TEST_F(Sources, TheWarmUpMakesTheClipsOfHiddenSourcesOnceWithoutPlayingThem) {
  int makings = 0;
  const auto lazy = std::make_shared<engine::AudioClip>(engine::AudioClip::MadeOnFirstUse("chime", 44100, [&] {
    ++makings;
    engine::ToneSettings tone;
    tone.duration = 0.1f;
    return engine::Synth::Tone(tone, "chime");
  }));
  AudioSource& hidden = Source(lazy);
  // `object` now belongs to this second source, so it is the one shown at the end, while `hidden`
  // stays hidden throughout.
  Source(lazy);  // the same clip on another hidden source
  auto& warmUp = world.AddSystem<engine::WarmUp>();
  world.Step(1.0f / 60);
  // The first frame makes nothing yet; the clip is made in the second.
  EXPECT_FALSE(lazy->IsMade());
  world.Step(1.0f / 60);
  EXPECT_TRUE(lazy->IsMade());
  EXPECT_EQ(makings, 1);
  // Two sources share the clip, but it counts as one thing made.
  EXPECT_EQ(warmUp.Made(), 1u);
  EXPECT_TRUE(silent->Plays().empty());  // made, not heard
  EXPECT_FALSE(hidden.IsPlaying());

  // Shown later, it plays the samples made then, not made again.
  object->SetActive(true);
  EXPECT_EQ(silent->Plays().size(), 1u);
  EXPECT_NEAR(lazy->Duration(), 0.1, 1e-3);
  EXPECT_EQ(makings, 1);
}

}  // namespace
