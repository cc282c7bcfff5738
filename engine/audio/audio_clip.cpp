/*
 * Stores a clip's samples, or a function that makes them on demand. Sample access goes through
 * Made, which is const yet fills the mutable members, so even a read such as Peak can run the
 * maker.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/engine_error.h"

namespace engine {

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<float> samples)
    : name_(std::move(name)), sampleRate_(sampleRate), samples_(std::move(samples)) {
  if (sampleRate_ <= 0)
    throw EngineError("audio clip \"" + name_ + "\": sample rate " + std::to_string(sampleRate_) + " is not positive");
}

AudioClip AudioClip::MadeOnFirstUse(std::string name, int sampleRate, std::function<AudioClip()> make) {
  // The constructor checks the rate here, before the maker ever runs.
  AudioClip clip(std::move(name), sampleRate, std::vector<float>{});
  clip.make_ = std::move(make);
  return clip;
}

std::vector<float>& AudioClip::Made() const {
  if (make_) {
    // Taken out first: a maker that throws is not run again on every later use.
    const std::function<AudioClip()> make = std::move(make_);
    // A moved-from std::function has an unspecified state, and IsMade relies on this one being
    // empty.
    make_ = nullptr;
    AudioClip made = make();
    if (made.sampleRate_ != sampleRate_)
      throw EngineError("audio clip \"" + name_ + "\": made at " + std::to_string(made.sampleRate_) +
                        " samples per second, not " + std::to_string(sampleRate_));
    // Calling Made on the result also resolves a maker that returns another clip made on first
    // use.
    samples_ = std::move(made.Made());
  }
  return samples_;
}

float AudioClip::Peak() const {
  float peak = 0;
  for (float s : Made()) peak = std::max(peak, std::abs(s));
  return peak;
}

}  // namespace engine
