// A sound on a scene object: plays its clip with a volume, pitch and loop flag, and plays
// while its object is shown when `playOnEnable` is set (the game's sound objects sound
// while shown). Sounds are not positional: every source is heard at its volume.
//
// Contracts:
// - Play() restarts the clip from its beginning (also when it is playing); it needs the
//   source active and enabled (otherwise a warning and nothing). Without a clip it plays
//   nothing and IsPlaying() stays false.
// - Hiding the object (or disabling or destroying the source) stops every sound of it.
// - IsPlaying() turns false when a non-looping clip has run to its end, measured in real
//   (unscaled) time at the source's pitch, whichever backend plays it.
// - Field changes (volume, pitch, loop) reach a playing sound within the frame.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/core/component.h"

namespace engine {

class AudioEngine;

class AudioSource : public Component {
 public:
  std::shared_ptr<const AudioClip> clip;
  float volume = 1;  // 0..1
  float pitch = 1;   // > 0
  bool loop = false;
  bool playOnEnable = true;

  AudioSource() = default;
  explicit AudioSource(std::shared_ptr<const AudioClip> clip) : clip(std::move(clip)) {}
  // A copy takes the fields, not the playback.
  AudioSource(const AudioSource& other);

  void Play();
  void Stop();
  // Plays `oneShot` once on top of whatever this source plays, at volume × volumeScale;
  // several may overlap. Stop() ends them too.
  void PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1);
  // The clip (or a one-shot) is sounding.
  bool IsPlaying() const;
  // Seconds into the clip of the main sound (0 when not playing).
  double Time() const { return playing_ ? position_ : 0; }

  void OnEnable() override;
  void OnDisable() override;
  // Its clip, when made on first use and not made yet.
  void OnWarmUp(WarmUp& warmUp) override;

 private:
  friend class AudioEngine;
  struct OneShot {
    std::shared_ptr<const AudioClip> clip;
    VoiceId voice;
    double position;
    float scale;
  };

  VoiceSettings Settings() const;
  // Called by the engine each frame with the unscaled delta.
  void Advance(double seconds);
  // The engine's backend changed: start the sounds again on it where they were.
  void Revoice();
  void Detach();

  AudioEngine* engine_ = nullptr;
  std::shared_ptr<const AudioClip> playingClip_;  // the clip of voice_, even if `clip` changes
  VoiceId voice_ = 0;
  bool playing_ = false;
  double position_ = 0;
  VoiceSettings sent_;
  std::vector<OneShot> oneShots_;
};

}  // namespace engine
