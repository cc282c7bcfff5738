// One named sound of the audio manager: a plain record filled by the scene. The manager gives
// it its audio source at creation; `volume`, `pitch`, `playOnAwake` and `loop` are the
// source's starting settings and are never changed afterwards (AdjustVolume changes the
// source, not the record).
#pragma once

#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/handle.h"

namespace Main::Scripts::GamePlay::SoundSystem {

struct Sound {
  std::string name;                           // the key Play, Stop and AdjustVolume look for
  std::shared_ptr<const engine::AudioClip> clip;  // absent: the source plays nothing
  float volume = 1;
  float pitch = 1;
  engine::Handle<engine::AudioSource> source;  // set by the manager at its creation
  bool playOnAwake = false;
  bool loop = false;
};

}  // namespace Main::Scripts::GamePlay::SoundSystem
