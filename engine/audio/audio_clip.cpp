#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine_error.h"

namespace engine {

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<float> samples)
    : name_(std::move(name)), sampleRate_(sampleRate), samples_(std::move(samples)) {
  if (sampleRate_ <= 0)
    throw EngineError("audio clip \"" + name_ + "\": sample rate " + std::to_string(sampleRate_) + " is not positive");
}

float AudioClip::Peak() const {
  float peak = 0;
  for (float s : samples_) peak = std::max(peak, std::abs(s));
  return peak;
}

}  // namespace engine
