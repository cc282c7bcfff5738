// Sounds played by name: the scene fills `sounds`; at creation the registered manager adds
// one audio source per sound to its own object. Reached through Instance() of its family
// (absent until the first manager was created, and after it was destroyed).
//
// Contracts:
// - A name finds the first sound of `sounds` whose name is equal, case-sensitively; an
//   unknown name does nothing and reports nothing.
// - Play restarts the sound from the beginning of its clip, also while it plays.
// - AdjustVolume changes the source only; the record keeps its starting volume.
// - A second manager destroys its own object at creation and adds no sources.
#pragma once

#include <string_view>
#include <vector>

#include "game/core/singletons/singleton.h"
#include "game/services/sound.h"

namespace Main::Scripts::GamePlay::SoundSystem {

class AudioManager : public Main::Scripts::Utilities::Singletons::Singleton<AudioManager> {
 public:
  std::vector<Sound> sounds;

  void Play(std::string_view name);
  void Stop(std::string_view name);
  void AdjustVolume(std::string_view name, float value);
  void StopAll();

 protected:
  void OnCreate() override;

 private:
  // The first sound called `name` whose source exists, or nullptr.
  Sound* Find(std::string_view name);
};

}  // namespace Main::Scripts::GamePlay::SoundSystem
