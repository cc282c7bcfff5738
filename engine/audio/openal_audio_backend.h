// The OpenAL backend (OpenAL Soft natively, emscripten's OpenAL on the web), in the library
// engine_audio_openal. It opens the default output device; when there is none it logs one
// line and plays nothing, and the game goes on. A loopback device (ALC_SOFT_loopback) mixes
// into memory instead of a sound card, so tests can check that a sound really played.
//
// Clips are uploaded as 16-bit mono buffers on first play and kept while the backend lives;
// at most kMaxVoices sound at once (a new one then takes the place of the oldest).
#pragma once

#include <memory>
#include <span>
#include <string>

#include "engine/audio/audio_backend.h"

namespace engine {

class OpenAlAudioBackend : public AudioBackend {
 public:
  static constexpr int kMaxVoices = 32;

  // The default output device.
  OpenAlAudioBackend();
  ~OpenAlAudioBackend() override;
  OpenAlAudioBackend(const OpenAlAudioBackend&) = delete;
  OpenAlAudioBackend& operator=(const OpenAlAudioBackend&) = delete;

  // The backend for the apps: OpenAL when the default device opens, else (after the one log
  // line) the silent backend.
  static std::unique_ptr<AudioBackend> CreateOrSilent();
  // Keeps the sound libraries' own messages off the player's console. Opening a device does
  // it first; a program that opens one on another thread calls it on the main thread before
  // any other thread starts, since it sets an environment variable (setenv races with every
  // getenv in the process).
  static void QuietLibraryLogs();
  // A loopback device mixing stereo float frames at `sampleRate`; null when the extension or
  // the format is not available, with the reason in `whyNot`.
  static std::unique_ptr<OpenAlAudioBackend> OpenLoopback(int sampleRate, std::string* whyNot = nullptr);

  // A device and context exist.
  bool IsOpen() const;
  bool IsLoopback() const;
  // Loopback only: mixes the next interleaved.size() / 2 stereo frames into `interleaved`.
  // Returns false (and leaves it untouched) on a device that is not a loopback one.
  bool Render(std::span<float> interleaved);

  std::string_view Name() const override { return "openal"; }
  bool IsAudible() const override { return IsOpen(); }
  VoiceId Start(const std::shared_ptr<const AudioClip>& clip, const VoiceSettings& settings,
                double offsetSeconds = 0) override;
  void Stop(VoiceId voice) override;
  void Update(VoiceId voice, const VoiceSettings& settings) override;
  void SetMasterGain(float gain) override;

 private:
  struct Impl;
  explicit OpenAlAudioBackend(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
