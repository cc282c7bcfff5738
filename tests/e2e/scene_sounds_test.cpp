// The shipped scene's named sounds played through the audio manager and mixed by a real
// OpenAL loopback device (no sound card): each name sounds, an unknown one stays silent.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/shipped_scene.h"
#include "engine/audio/audio_engine.h"
#include "engine/audio/openal_audio_backend.h"
#include "game/core/settings_panel.h"
#include "game/services/audio_manager.h"

namespace {

// Before main(), so before OpenAL Soft reads its configuration: no real device is opened.
const bool kNoDrivers = [] { return setenv("ALSOFT_DRIVERS", "mergerun-no-such-driver", 1) == 0; }();

using Main::Scripts::GamePlay::SoundSystem::AudioManager;

constexpr int kRate = 44100;

float Rms(const std::vector<float>& v) {
  double sum = 0;
  for (float s : v) sum += static_cast<double>(s) * s;
  return v.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / v.size()));
}

class SceneSounds : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kNoDrivers);
    std::string why;
    auto backend = engine::OpenAlAudioBackend::OpenLoopback(kRate, &why);
    if (!backend) GTEST_SKIP() << "loopback rendering unavailable: " << why;
    loopback = backend.get();
    scene.world.AddSystem<engine::AudioEngine>(std::move(backend));
    e2e::ShippedScene::PastTheTutorial();
    scene.Load();
  }
  // Mixes the next `seconds` (interleaved stereo) and returns its loudness.
  float RenderRms(float seconds) {
    std::vector<float> out(2 * static_cast<std::size_t>(seconds * kRate));
    EXPECT_TRUE(loopback->Render(out));
    return Rms(out);
  }

  e2e::ShippedScene scene{7};
  engine::OpenAlAudioBackend* loopback = nullptr;
};

TEST_F(SceneSounds, EveryNamedSoundIsHeardThroughTheLoopbackDevice) {
  ASSERT_TRUE(AudioManager::Instance());
  AudioManager& manager = *AudioManager::Instance();
  std::vector<std::string> names;
  for (const auto& sound : manager.sounds) names.push_back(sound.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Merge", "Trash", "Boost", "Button", "Equip", "Bonk"}));
  EXPECT_LT(RenderRms(0.1f), 1e-4f) << "nothing sounds before a sound is played";
  for (const std::string& name : names) {
    manager.Play(name);
    EXPECT_GT(RenderRms(0.1f), 0.01f) << name;
    manager.StopAll();
    scene.Frames(1);
    EXPECT_LT(RenderRms(0.05f), 1e-4f) << name << " stopped";
  }
  manager.Play("merge");  // names are exact
  EXPECT_LT(RenderRms(0.1f), 1e-4f);
}

TEST_F(SceneSounds, SoundSwitchedOffOnTheSettingsCardMixesSilence) {
  AudioManager& manager = *AudioManager::Instance();
  scene.Tap(e2e::ShippedScene::ScreenCentre());
  scene.Seconds(0.3);
  scene.Tap(scene.ButtonCentre("SettingsButton"));
  manager.Play("Boost");
  EXPECT_GT(RenderRms(0.05f), 0.01f);
  scene.Tap(scene.ButtonCentre("SoundSwitch"));
  ASSERT_EQ(engine::SettingsStore::GetInt(SettingsPanel::PrefsSoundOffKey), 1);
  RenderRms(0.02f);  // the mixer ramps the master gain down over a few milliseconds
  EXPECT_EQ(RenderRms(0.05f), 0) << "a sound already playing goes silent";
  manager.Play("Merge");
  EXPECT_EQ(RenderRms(0.1f), 0) << "and a new one is not heard";
  // The game's own sound objects too: a purchase shows the button sound.
  scene.Tap(scene.ButtonCentre("CloseButton"));
  ASSERT_TRUE(scene.BuyWith("AddButton", 5));
  EXPECT_EQ(RenderRms(0.1f), 0);
  // Back on: heard again.
  scene.Tap(scene.ButtonCentre("SettingsButton"));
  scene.Tap(scene.ButtonCentre("SoundSwitch"));
  manager.Play("Merge");
  EXPECT_GT(RenderRms(0.1f), 0.01f);
}

}  // namespace
