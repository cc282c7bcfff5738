/*
 * Owns the backend and a list of non-owning source pointers, and advances the sources once a
 * frame. A null backend is replaced by the silent one, so backend_ can be used unchecked. Sources
 * removed during the frame's walk leave null entries until it ends, so loops over sources_ must
 * test for null.
 */
#include "engine/audio/audio_engine.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/audio/silent_audio_backend.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace engine {

AudioEngine::AudioEngine() : AudioEngine(nullptr) {}

AudioEngine::AudioEngine(std::unique_ptr<AudioBackend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<SilentAudioBackend>()) {
  ApplyMasterGain();
}

AudioEngine::~AudioEngine() {
  // Sources normally leave before the systems go; any still here must not keep a pointer.
  for (AudioSource* s : sources_)
    if (s) s->Detach();
}

void AudioEngine::SetBackend(std::unique_ptr<AudioBackend> backend) {
  // Voices of the old backend end with it.
  for (AudioSource* s : sources_)
    if (s) {
      // The ids belong to the old backend; on the new one they could name another sound.
      s->voice_ = 0;
      for (auto& shot : s->oneShots_) shot.voice = 0;
    }
  backend_ = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
  // Set before the sounds restart, so a muted engine does not start them at full gain.
  ApplyMasterGain();
  for (AudioSource* s : sources_)
    if (s) s->Revoice();
}

void AudioEngine::SetMasterVolume(float volume) {
  masterVolume_ = std::clamp(volume, 0.0f, 1.0f);
  ApplyMasterGain();
}

void AudioEngine::SetMuted(bool muted) {
  muted_ = muted;
  ApplyMasterGain();
}

void AudioEngine::ApplyMasterGain() { backend_->SetMasterGain(muted_ ? 0.0f : masterVolume_); }

void AudioEngine::Add(AudioSource* source) {
  source->engine_ = this;
  // A second entry would advance the source's clock twice a frame.
  if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

void AudioEngine::Remove(AudioSource* source) {
  auto it = std::find(sources_.begin(), sources_.end(), source);
  if (it != sources_.end()) {
    // Erasing during the walk would shift the next source into the current index and skip it.
    if (iterating_) {
      *it = nullptr;
      holes_ = true;
    } else {
      sources_.erase(it);
    }
  }
  source->engine_ = nullptr;
}

VoiceId AudioEngine::StartVoice(const std::shared_ptr<const AudioClip>& clip, const VoiceSettings& settings,
                                double offset) {
  // Counts the request, even when the backend returns 0.
  ++voicesStarted_;
  return backend_->Start(clip, settings, offset);
}

std::size_t AudioEngine::SourceCount() const {
  return static_cast<std::size_t>(std::count_if(sources_.begin(), sources_.end(), [](auto* s) { return s; }));
}

std::size_t AudioEngine::PlayingSourceCount() const {
  return static_cast<std::size_t>(
      std::count_if(sources_.begin(), sources_.end(), [](auto* s) { return s && s->IsPlaying(); }));
}

void AudioEngine::OnAnimate() {
  const double dt = Time::UnscaledDeltaTime();
  iterating_ = true;
  // Walks by index up to the initial size: a source added meanwhile may reallocate the vector, and
  // is first advanced next frame.
  for (std::size_t i = 0, n = sources_.size(); i < n; ++i) {
    AudioSource* s = sources_[i];
    if (s) World::Guard(s, "audio", [&] { s->Advance(dt); });
  }
  iterating_ = false;
  if (holes_) {
    std::erase(sources_, nullptr);
    holes_ = false;
  }
  backend_->Pump();
}

}  // namespace engine
