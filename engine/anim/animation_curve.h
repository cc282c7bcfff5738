// A keyframed curve of 3-component values over time (local positions, Euler angles in
// degrees, scales). Between two keys it interpolates linearly or smoothly; before the first
// key and after the last it holds the end values.
#pragma once

#include <span>
#include <vector>

#include <glm/vec3.hpp>

namespace engine {

enum class Interpolation {
  // Straight line between neighbouring keys.
  Linear,
  // Cubic Hermite: an inner key's slope runs from its left neighbour to its right one, the
  // first and last keys are flat, so motion eases in and out of the ends with no kinks.
  Smooth,
  // Holds each key's value until the next key.
  Step,
};

struct Keyframe {
  float time = 0;  // seconds from the start of the clip
  glm::vec3 value{0};
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  // Keys may come in any order; they are sorted by time. Two keys at one time make a jump.
  AnimationCurve(std::vector<Keyframe> keys, Interpolation interpolation = Interpolation::Linear);

  void AddKey(float time, const glm::vec3& value);
  void SetInterpolation(Interpolation interpolation) { interpolation_ = interpolation; }
  Interpolation GetInterpolation() const { return interpolation_; }

  std::span<const Keyframe> Keys() const { return keys_; }
  bool Empty() const { return keys_.empty(); }
  // Time of the last key (0 when empty).
  float EndTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }

  // Value at `time` seconds. An empty curve yields (0, 0, 0).
  glm::vec3 Evaluate(float time) const;
  // The same value, with `segment` (any number at first) a hint of the key interval to look
  // in: the interval found is written back, so a caller that samples at times that move a
  // little at a time (an animation frame by frame) finds it without a search.
  glm::vec3 Evaluate(float time, std::size_t& segment) const;

 private:
  // The value at `time` inside the interval [keys_[i - 1].time, keys_[i].time).
  glm::vec3 Interpolate(std::size_t i, float time) const;

  std::vector<Keyframe> keys_;
  Interpolation interpolation_ = Interpolation::Linear;
};

}  // namespace engine
