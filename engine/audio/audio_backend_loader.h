// Opens the sound device off the main thread. Opening a device probes sound servers and
// drivers: several milliseconds with none present, much longer with a server that does not
// answer, and the first frame should wait for neither. The world's AudioEngine plays on its
// silent backend meanwhile; at the first frame after the device is ready the loader hands it
// over, and every sound already playing goes on from where it is (AudioEngine::SetBackend),
// so nothing the player would hear is lost.
#pragma once

#include <functional>
#include <future>
#include <memory>

#include "engine/audio/audio_backend.h"
#include "engine/core/world_system.h"

namespace engine {

class World;

class AudioBackendLoader : public WorldSystem {
 public:
  using Open = std::function<std::unique_ptr<AudioBackend>()>;

  // Starts `open` on a thread of its own (or runs it here when no thread can start). `open`
  // must not touch the world; what it returns (null: stay silent) goes to the world's
  // AudioEngine. What it throws is logged and the sound stays silent.
  AudioBackendLoader(World& world, Open open);
  // Waits for an open still running; a device never handed over closes with it.
  ~AudioBackendLoader() override;
  AudioBackendLoader(const AudioBackendLoader&) = delete;
  AudioBackendLoader& operator=(const AudioBackendLoader&) = delete;

  // Before the AudioEngine's own step, so a device handed over plays in that same frame.
  int Order() const override { return 999; }
  void OnAnimate() override;

  // Whether the open has finished and its result gone to the AudioEngine.
  bool HandedOver() const { return handedOver_; }

 private:
  void HandOver(std::unique_ptr<AudioBackend> backend);

  World& world_;
  std::future<std::unique_ptr<AudioBackend>> pending_;
  std::unique_ptr<AudioBackend> ready_;  // opened inline, handed over at the first frame
  bool handedOver_ = false;
};

}  // namespace engine
