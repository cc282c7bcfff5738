#include "game/services/audio_manager.h"

#include "engine/core/game_object.h"

namespace Main::Scripts::GamePlay::SoundSystem {

void AudioManager::OnCreate() {
  // A duplicate is on its way out (destroyed at the end of this frame): sources on it would
  // only sound a frame's worth of its play-on-awake sounds twice.
  if (!RegisterInstance()) return;
  for (Sound& sound : sounds) {
    // Added with the flag off: the engine source plays on enable, which is now, before its
    // clip and settings are in place.
    engine::AudioSource& source = Owner().AddComponent<engine::AudioSource>();
    source.playOnEnable = false;
    source.clip = sound.clip;
    source.volume = sound.volume;
    source.pitch = sound.pitch;
    source.loop = sound.loop;
    sound.source = &source;
    if (sound.playOnAwake) {
      // Sounds on later showings of the object too, as a play-at-creation source does.
      source.playOnEnable = true;
      if (source.IsActiveAndEnabled()) source.Play();
    }
  }
}

Sound* AudioManager::Find(std::string_view name) {
  for (Sound& sound : sounds)
    if (sound.name == name) return sound.source ? &sound : nullptr;
  return nullptr;
}

void AudioManager::Play(std::string_view name) {
  if (Sound* sound = Find(name)) sound->source->Play();
}

void AudioManager::Stop(std::string_view name) {
  if (Sound* sound = Find(name)) sound->source->Stop();
}

void AudioManager::AdjustVolume(std::string_view name, float value) {
  if (Sound* sound = Find(name)) sound->source->volume = value;
}

void AudioManager::StopAll() {
  for (Sound& sound : sounds)
    if (sound.source) sound.source->Stop();
}

}  // namespace Main::Scripts::GamePlay::SoundSystem
