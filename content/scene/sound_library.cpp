/*
 * Creates the audio manager object and fills its list with one named record per entry of a fixed
 * table, taking each clip from SoundClip.
 */
#include "content/scene/sound_library.h"

#include "content/scene/effects.h"

namespace content {

Main::Scripts::GamePlay::SoundSystem::AudioManager& BuildAudioManager(engine::World& world) {
  using Main::Scripts::GamePlay::SoundSystem::AudioManager;
  using SoundRecord = Main::Scripts::GamePlay::SoundSystem::Sound;
  auto& manager = world.CreateObject("AudioManager").AddComponent<AudioManager>();
  const struct {
    const char* name;
    // The value SoundClip takes; the SoundRecord alias keeps the audio manager's own Sound type
    // apart from it.
    Sound sound;
  } named[] = {{"Merge", Sound::Merge}, {"Trash", Sound::Trash}, {"Boost", Sound::Boost}, {"Button", Sound::Button},
               {"Equip", Sound::Equip}, {"Bonk", Sound::Bonk}};
  for (const auto& n : named) {
    SoundRecord record;
    record.name = n.name;
    record.clip = SoundClip(n.sound);
    record.volume = 0.6f;  // as loud as the sound objects of the same clips
    manager.sounds.push_back(record);
  }
  return manager;
}

}  // namespace content
