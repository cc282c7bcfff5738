// A sound: mono PCM samples as floats in -1..1 at a sample rate. Clips are made in code
// (see Synth) and shared read-only (std::shared_ptr<const AudioClip>) by every source that
// plays them. A clip may be made on first use: its samples are made the first time anything
// asks for them, its length or its duration (on the main thread, like every use of a clip),
// so a scene that holds many sounds makes only those it plays, when it first plays them.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
 public:
  // `sampleRate` must be positive (EngineError otherwise).
  AudioClip(std::string name, int sampleRate, std::vector<float> samples);
  // A clip made on first use by `make`, whose clip must have `sampleRate` (EngineError, from
  // the use that made it, otherwise; the clip is then silent); only its samples are kept.
  static AudioClip MadeOnFirstUse(std::string name, int sampleRate, std::function<AudioClip()> make);

  const std::string& Name() const { return name_; }
  int SampleRate() const { return sampleRate_; }
  std::span<const float> Samples() const { return Made(); }
  std::span<float> MutableSamples() { return Made(); }
  std::size_t FrameCount() const { return Made().size(); }
  // Seconds at normal pitch.
  double Duration() const { return static_cast<double>(Made().size()) / sampleRate_; }
  // Largest absolute sample (0 for an empty clip).
  float Peak() const;
  // Whether the samples exist yet (false only for a clip made on first use, until then).
  bool IsMade() const { return !make_; }

 private:
  std::vector<float>& Made() const;

  std::string name_;
  int sampleRate_;
  mutable std::vector<float> samples_;
  mutable std::function<AudioClip()> make_;  // empty once made
};

}  // namespace engine
