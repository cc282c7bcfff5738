// The world's sound system: owns the audio backend, keeps the active AudioSources and, once
// a frame (step 5, after animation), advances their playback clocks in unscaled time and
// lets the backend do its housekeeping. Created on first use with the silent backend; the
// native and web apps add it first with the OpenAL backend (OpenAlAudioBackend).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/core/world_system.h"

namespace engine {

class AudioSource;

class AudioEngine : public WorldSystem {
 public:
  AudioEngine();  // silent backend
  explicit AudioEngine(std::unique_ptr<AudioBackend> backend);
  ~AudioEngine() override;

  int Order() const override { return 1000; }
  void OnAnimate() override;

  AudioBackend& Backend() const { return *backend_; }
  // Replaces the backend; sounds playing go on from where they were on the new one. A null
  // backend means silent.
  void SetBackend(std::unique_ptr<AudioBackend> backend);

  // Master volume 0..1, and a mute that keeps it (the web page mutes until the first touch).
  void SetMasterVolume(float volume);
  float MasterVolume() const { return masterVolume_; }
  void SetMuted(bool muted);
  bool IsMuted() const { return muted_; }

  std::size_t SourceCount() const;
  std::size_t PlayingSourceCount() const;
  // Voices started since creation, on any backend.
  uint64_t VoicesStarted() const { return voicesStarted_; }

 private:
  friend class AudioSource;
  void Add(AudioSource* source);
  void Remove(AudioSource* source);
  VoiceId StartVoice(const std::shared_ptr<const AudioClip>& clip, const VoiceSettings& settings, double offset);
  void ApplyMasterGain();

  std::unique_ptr<AudioBackend> backend_;
  std::vector<AudioSource*> sources_;  // null where removed while iterating
  bool iterating_ = false;
  bool holes_ = false;
  float masterVolume_ = 1;
  bool muted_ = false;
  uint64_t voicesStarted_ = 0;
};

}  // namespace engine
