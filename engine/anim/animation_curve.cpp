/*
 * Keeps keys sorted by time and samples them by finding the first key strictly after the requested
 * time, then interpolating from its predecessor. The constructor and AddKey both maintain the
 * order that the binary searches rely on. Both Evaluate forms settle empty curves and times at or
 * beyond the ends first, so Interpolate gets an index with a key on each side.
 */
#include "engine/anim/animation_curve.h"

#include <algorithm>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys, Interpolation interpolation)
    : keys_(std::move(keys)), interpolation_(interpolation) {
  // Stable, so keys sharing a time keep their given order: inside the curve the last of them
  // supplies the value from that time on.
  std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

void AnimationCurve::AddKey(float time, const glm::vec3& value) {
  // Inserting after keys of equal time gives the same order as the constructor's stable sort.
  auto at = std::upper_bound(keys_.begin(), keys_.end(), time,
                             [](float t, const Keyframe& k) { return t < k.time; });
  keys_.insert(at, Keyframe{time, value});
}

glm::vec3 AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return glm::vec3(0);
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  // First key strictly after `time`; the segment is [i - 1, i].
  const auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                     [](float t, const Keyframe& k) { return t < k.time; });
  return Interpolate(static_cast<std::size_t>(next - keys_.begin()), time);
}

// The early returns leave `segment` untouched; only an interior time updates it.
glm::vec3 AnimationCurve::Evaluate(float time, std::size_t& segment) const {
  if (keys_.empty()) return glm::vec3(0);
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  // The key interval holding `time` is the one the search in Evaluate(time) finds: the first
  // key strictly after `time` is the only i with keys_[i - 1].time <= time < keys_[i].time.
  auto holds = [&](std::size_t i) { return i > 0 && i < keys_.size() && keys_[i - 1].time <= time && time < keys_[i].time; };
  std::size_t i = segment;
  if (!holds(i)) {
    // Forward playback usually crosses into the next interval. With keys at 0, 1 and 2, hint 1 and
    // time 1.5, interval 1 fails and interval 2 holds. A huge hint that wraps to 0 here is
    // rejected by `holds`, leaving the full search.
    if (holds(i + 1)) {
      ++i;
    } else {
      i = static_cast<std::size_t>(std::upper_bound(keys_.begin(), keys_.end(), time,
                                                    [](float t, const Keyframe& k) { return t < k.time; }) -
                                   keys_.begin());
    }
    segment = i;
  }
  return Interpolate(i, time);
}

glm::vec3 AnimationCurve::Interpolate(std::size_t i, float time) const {
  const Keyframe& a = keys_[i - 1];
  const Keyframe& b = keys_[i];
  const float span = b.time - a.time;
  if (span <= 0) return b.value;
  const float s = (time - a.time) / span;
  switch (interpolation_) {
    case Interpolation::Step:
      return a.value;
    case Interpolation::Linear:
      return a.value + (b.value - a.value) * s;
    case Interpolation::Smooth: {
      // Slopes in value per second, scaled to the segment for the Hermite basis.
      auto slope = [&](std::size_t k) -> glm::vec3 {
        if (k == 0 || k + 1 >= keys_.size()) return glm::vec3(0);
        // Keys at 0, 1 and 3 with values 0, 2 and 6 give the middle key slope 6 / 3 = 2, which
        // becomes 4 over the second segment of span 2.
        const float dt = keys_[k + 1].time - keys_[k - 1].time;
        return dt > 0 ? (keys_[k + 1].value - keys_[k - 1].value) / dt : glm::vec3(0);
      };
      const glm::vec3 ma = slope(i - 1) * span;
      const glm::vec3 mb = slope(i) * span;
      const float s2 = s * s, s3 = s2 * s;
      // At s = 0 only h00 is nonzero and at s = 1 only h01, so the curve passes exactly through
      // both keys.
      const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
      return a.value * h00 + ma * h10 + b.value * h01 + mb * h11;
    }
  }
  return a.value;
}

}  // namespace engine
