// A sound: mono PCM samples as floats in -1..1 at a sample rate. Clips are made in code
// (see Synth) and shared read-only (std::shared_ptr<const AudioClip>) by every source that
// plays them.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
 public:
  // `sampleRate` must be positive (EngineError otherwise).
  AudioClip(std::string name, int sampleRate, std::vector<float> samples);

  const std::string& Name() const { return name_; }
  int SampleRate() const { return sampleRate_; }
  std::span<const float> Samples() const { return samples_; }
  std::span<float> MutableSamples() { return samples_; }
  std::size_t FrameCount() const { return samples_.size(); }
  // Seconds at normal pitch.
  double Duration() const { return static_cast<double>(samples_.size()) / sampleRate_; }
  // Largest absolute sample (0 for an empty clip).
  float Peak() const;

 private:
  std::string name_;
  int sampleRate_;
  std::vector<float> samples_;
};

}  // namespace engine
