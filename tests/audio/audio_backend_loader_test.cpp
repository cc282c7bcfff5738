// The sound device opened on a thread: the game plays silent until it is ready, then its
// sounds move over to the device as they are.
#include "engine/audio/audio_backend_loader.h"

#include <future>
#include <memory>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "engine/audio/audio_engine.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/silent_audio_backend.h"
#include "engine/audio/synth.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace {

using engine::AudioBackend;
using engine::AudioBackendLoader;
using engine::AudioEngine;
using engine::SilentAudioBackend;

std::shared_ptr<const engine::AudioClip> Clip(float seconds) {
  engine::ToneSettings tone;
  tone.duration = seconds;
  return std::make_shared<engine::AudioClip>(engine::Synth::Tone(tone, "music"));
}

// A backend that says when it is destroyed.
class TrackedBackend : public SilentAudioBackend {
 public:
  explicit TrackedBackend(bool* destroyed) : destroyed_(destroyed) {}
  ~TrackedBackend() override { *destroyed_ = true; }

 private:
  bool* destroyed_;
};

TEST(AudioBackendLoader, HandsTheDeviceOverAtTheFirstFrameAfterItOpensAndPlayingSoundsGoOnWhereTheyWere) {
  engine::World world;
  AudioEngine& audio = world.AddSystem<AudioEngine>();
  const AudioBackend* silent = &audio.Backend();
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  SilentAudioBackend* device = nullptr;
  auto& loader = world.AddSystem<AudioBackendLoader>(world, [released, &device]() -> std::unique_ptr<AudioBackend> {
    released.wait();
    auto backend = std::make_unique<SilentAudioBackend>();
    device = backend.get();
    return backend;
  });
  engine::GameObject& o = world.CreateObject("Sound");
  auto& source = o.AddComponent<engine::AudioSource>(Clip(2));
  source.Play();
  for (int i = 0; i < 3; ++i) world.Step(0.25f);
  // Still opening: the game goes on, silent.
  EXPECT_FALSE(loader.HandedOver());
  EXPECT_EQ(&audio.Backend(), silent);
  EXPECT_TRUE(source.IsPlaying());

  release.set_value();
  // Frames that take no time until the thread has finished: the music stays where it got to.
  for (int i = 0; i < 1000000 && !loader.HandedOver(); ++i) {
    std::this_thread::yield();
    world.Step(0);
  }
  ASSERT_TRUE(loader.HandedOver());
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(&audio.Backend(), device);
  // The music went over to the device where it had got to, not from its start.
  ASSERT_EQ(device->PlayCount(), 1u);
  EXPECT_NEAR(device->Plays().back().offset, 0.75, 1e-6);
  EXPECT_TRUE(source.IsPlaying());
}

TEST(AudioBackendLoader, AnOpenThatFailsLeavesTheSoundSilent) {
  struct Case {
    const char* name;
    bool throws;
    int errorLines;
  };
  for (const Case& c : {Case{"no device (null)", false, 0}, Case{"the open throws", true, 1}}) {
    SCOPED_TRACE(c.name);
    engine::LogCapture log;
    engine::World world;
    AudioEngine& audio = world.AddSystem<AudioEngine>();
    const AudioBackend* silent = &audio.Backend();
    auto& loader = world.AddSystem<AudioBackendLoader>(world, [throws = c.throws]() -> std::unique_ptr<AudioBackend> {
      if (throws) throw std::runtime_error("no server");
      return nullptr;
    });
    for (int i = 0; i < 1000000 && !loader.HandedOver(); ++i) {
      std::this_thread::yield();
      world.Step(0);
    }
    ASSERT_TRUE(loader.HandedOver());
    EXPECT_EQ(&audio.Backend(), silent);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "sound device"), c.errorLines);
  }
}

TEST(AudioBackendLoader, ADeviceNeverHandedOverClosesWithTheWorld) {
  bool destroyed = false;
  {
    engine::World world;
    world.AddSystem<AudioEngine>();
    std::promise<void> opened;
    world.AddSystem<AudioBackendLoader>(world, [&destroyed, &opened]() -> std::unique_ptr<AudioBackend> {
      auto backend = std::make_unique<TrackedBackend>(&destroyed);
      opened.set_value();
      return backend;
    });
    opened.get_future().wait();
    // No frame ran: the device is still the loader's.
    EXPECT_FALSE(destroyed);
  }
  EXPECT_TRUE(destroyed);
}

}  // namespace
