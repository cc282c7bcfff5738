// The OpenAL backend. These tests never touch a sound card: OpenAL Soft is pointed at a
// driver list that has no driver before its first use, so the default device is absent
// (the game's "no sound card" case), and the loopback device mixes into memory.
#include "engine/audio/openal_audio_backend.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_engine.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace {

// Before main(), so before OpenAL Soft reads its configuration.
const bool kNoDrivers = [] { return setenv("ALSOFT_DRIVERS", "mergerun-no-such-driver", 1) == 0; }();

using engine::AudioEngine;
using engine::AudioSource;
using engine::OpenAlAudioBackend;

constexpr int kRate = 44100;

// The amplitude is the peak of the tone, so its RMS can't be above that; the level checks below
// rest on this.
std::shared_ptr<const engine::AudioClip> Tone(float seconds, float amplitude = 0.5f) {
  engine::ToneSettings tone;
  tone.frequency = 440;
  tone.duration = seconds;
  tone.amplitude = amplitude;
  tone.envelope = {0.005f, 0, 1, 0.005f};
  return std::make_shared<engine::AudioClip>(engine::Synth::Tone(tone, "tone"));
}

// Root mean square, the measure of loudness used here. It is exactly 0 only when every sample is
// 0, which is why silence can be compared with EXPECT_EQ. An empty buffer gives 0 instead of a
// division by zero.
float Rms(const std::vector<float>& v) {
  double sum = 0;
  for (float s : v) sum += static_cast<double>(s) * s;
  return v.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / v.size()));
}

class Loopback : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kNoDrivers);
    std::string why;
    auto backend = OpenAlAudioBackend::OpenLoopback(kRate, &why);
    // Skipped, not failed, where OpenAL can't render to memory. The pointers below then stay null,
    // but a skip in SetUp keeps the test body from running.
    if (!backend) GTEST_SKIP() << "loopback rendering unavailable: " << why;
    loopback = backend.get();
    audio = &world.AddSystem<AudioEngine>(std::move(backend));
  }
  // Renders `seconds` of the mix as interleaved stereo.
  std::vector<float> Render(float seconds) {
    // Two floats per frame: 0.1 s is 4410 frames, 8820 values. They start at -9, far outside the
    // range of the mix, so samples that Render left unwritten would spoil both the silence and the
    // loudness checks.
    std::vector<float> out(2 * static_cast<std::size_t>(seconds * kRate), -9.0f);
    EXPECT_TRUE(loopback->Render(out));
    return out;
  }
  AudioSource& Source(std::shared_ptr<const engine::AudioClip> clip) {
    engine::GameObject& o = world.CreateObject("Sound");
    o.SetActive(false);
    object = &o;
    auto& s = o.AddComponent<AudioSource>(std::move(clip));
    return s;
  }

  engine::World world;
  OpenAlAudioBackend* loopback = nullptr;
  AudioEngine* audio = nullptr;
  engine::GameObject* object = nullptr;
};

TEST_F(Loopback, PlayedClipProducesSamplesAndSilenceOtherwise) {
  EXPECT_TRUE(loopback->IsOpen());
  EXPECT_TRUE(loopback->IsLoopback());
  EXPECT_TRUE(audio->Backend().IsAudible());
  auto& source = Source(Tone(0.5f));
  const std::vector<float> before = Render(0.05f);
  EXPECT_EQ(Rms(before), 0) << "nothing plays yet";

  object->SetActive(true);  // the sound object is shown: it sounds
  world.Step(1.0f / 60);
  const std::vector<float> during = Render(0.1f);
  const float rms = Rms(during);
  EXPECT_GT(rms, 0.05f) << "a 0.5-amplitude tone was mixed";
  // Above the tone's peak of 0.5, so only a mix louder than the clip itself would fail.
  EXPECT_LT(rms, 0.6f);

  object->SetActive(false);
  world.Step(1.0f / 60);
  Render(0.02f);  // the mixer may finish the block it had begun
  EXPECT_EQ(Rms(Render(0.05f)), 0) << "hidden: silent again";
  EXPECT_FALSE(source.IsPlaying());
}

TEST_F(Loopback, VolumeAndMuteScaleTheMix) {
  auto& source = Source(Tone(1.0f));
  object->SetActive(true);
  world.Step(1.0f / 60);
  Render(0.02f);
  // The full level is measured first and the quarter compared as a ratio, so the check doesn't
  // depend on how loud the device mixes a tone. The 0.02 s rendered before each measurement is
  // thrown away to let a change settle.
  const float full = Rms(Render(0.1f));
  source.volume = 0.25f;
  world.Step(1.0f / 60);
  Render(0.02f);
  const float quarter = Rms(Render(0.1f));
  EXPECT_NEAR(quarter / full, 0.25f, 0.05f);
  // No step follows: muting goes straight to the backend, unlike the source's volume. About 0.3 s
  // of the one-second tone is rendered in all, so the silence can't come from the clip running
  // out.
  audio->SetMuted(true);
  Render(0.02f);
  EXPECT_EQ(Rms(Render(0.05f)), 0);
}

TEST_F(Loopback, FinishedClipFallsSilent) {
  auto& source = Source(Tone(0.1f));
  object->SetActive(true);
  world.Step(1.0f / 60);
  EXPECT_GT(Rms(Render(0.08f)), 0.05f);
  // 0.08 s and 0.05 s together pass the end of the 0.1 s tone, so what is rendered next must be
  // silent.
  Render(0.05f);
  EXPECT_EQ(Rms(Render(0.05f)), 0);
  // Rendering doesn't advance the world's time. Eleven frames of 1/60 s, about 0.18 s, take the
  // world past the clip's end as well, so that the source can notice it.
  for (int i = 0; i < 10; ++i) world.Step(1.0f / 60);
  EXPECT_FALSE(source.IsPlaying());
}

TEST(OpenAlDefaultDevice, MissingDeviceLogsOneLineAndRunsSilent) {
  ASSERT_TRUE(kNoDrivers);
  engine::LogCapture log;
  OpenAlAudioBackend backend;
  EXPECT_FALSE(backend.IsOpen());
  EXPECT_FALSE(backend.IsAudible());
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "running silent"), 1);
  auto clip = Tone(0.1f);
  // 0 stands for no voice. The calls after it, a Stop with an id never given out among them, must
  // do nothing and log nothing.
  EXPECT_EQ(backend.Start(clip, {}), 0u);
  backend.Stop(12345);
  backend.SetMasterGain(0.5f);
  std::vector<float> buffer(8, 1.0f);
  EXPECT_FALSE(backend.Render(buffer));
  EXPECT_EQ(log.Lines().size(), 1u) << "one line, not one per call";
}

TEST(OpenAlDefaultDevice, AppBackendFallsBackToSilentAndTheGameGoesOn) {
  engine::LogCapture log;
  engine::World world;
  auto& audio = world.AddSystem<AudioEngine>(OpenAlAudioBackend::CreateOrSilent());
  EXPECT_EQ(audio.Backend().Name(), "silent");
  engine::GameObject& o = world.CreateObject("Sound");
  auto& source = o.AddComponent<AudioSource>(Tone(0.2f));
  source.Play();
  // Half of the 0.2 s clip: the silent backend keeps time, so the source still counts as playing.
  world.Step(0.1f);
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
}

}  // namespace
