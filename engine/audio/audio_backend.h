// Where sound goes: the AudioEngine hands voices (one playing clip each) to a backend. The
// silent backend only counts them; the OpenAL backend (library engine_audio_openal) plays
// them. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/audio/audio_clip.h"

namespace engine {

// 0 means "no voice".
using VoiceId = uint64_t;

struct VoiceSettings {
  float gain = 1;   // 0..1 before the master volume
  float pitch = 1;  // playback rate; 2 is an octave up and twice as fast
  bool loop = false;
  bool operator==(const VoiceSettings&) const = default;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual std::string_view Name() const = 0;
  // Whether sound can actually be heard (false for silent and for a device that did not open).
  virtual bool IsAudible() const = 0;
  // Starts `clip` at `offsetSeconds` into it. May return 0 when no voice could be had; the
  // caller carries on as if the sound played.
  virtual VoiceId Start(const std::shared_ptr<const AudioClip>& clip, const VoiceSettings& settings,
                        double offsetSeconds = 0) = 0;
  // Unknown or finished voices are ignored.
  virtual void Stop(VoiceId voice) = 0;
  virtual void Update(VoiceId voice, const VoiceSettings& settings) = 0;
  // Master volume 0..1 (0 while muted).
  virtual void SetMasterGain(float gain) = 0;
  // Once per frame, for housekeeping.
  virtual void Pump() {}
};

}  // namespace engine
