/*
 * Obtains a backend from the open callback, on another thread or inside the constructor, and
 * leaves it in pending_ or ready_. OnAnimate collects whichever was used and hands it over once,
 * so the world is touched only from the frame step.
 */
#include "engine/audio/audio_backend_loader.h"

#include <chrono>
#include <exception>
#include <string>
#include <system_error>
#include <utility>

#include "engine/audio/audio_engine.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {
namespace {

// Turns exceptions into null, so a failed open reaches HandOver as an ordinary result.
std::unique_ptr<AudioBackend> Guarded(const AudioBackendLoader::Open& open) {
  try {
    return open();
  } catch (const std::exception& e) {
    Log::Error(std::string("audio: the sound device did not open: ") + e.what() + "; running silent");
  } catch (...) {
    Log::Error("audio: the sound device did not open; running silent");
  }
  return nullptr;
}

}  // namespace

AudioBackendLoader::AudioBackendLoader(World& world, Open open) : world_(world) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  // A build without threads: the open runs here (a thread would never start).
  ready_ = Guarded(open);
#else
  try {
    // `open` is captured by value because the thread can outlive the constructor's parameter.
    pending_ = std::async(std::launch::async, [open] { return Guarded(open); });
  } catch (const std::system_error&) {
    ready_ = Guarded(open);
    pending_ = {};
  }
#endif
}

AudioBackendLoader::~AudioBackendLoader() {
  if (pending_.valid()) pending_.wait();
}

void AudioBackendLoader::OnAnimate() {
  if (handedOver_) return;
  if (pending_.valid()) {
    // A zero wait only polls, so the frame is not held up.
    if (pending_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    HandOver(pending_.get());
  } else {
    HandOver(std::move(ready_));
  }
}

void AudioBackendLoader::HandOver(std::unique_ptr<AudioBackend> backend) {
  // Set for a null backend too, which ends the polling and leaves the engine as it is.
  handedOver_ = true;
  if (backend) world_.GetOrAddSystem<AudioEngine>().SetBackend(std::move(backend));
}

}  // namespace engine
