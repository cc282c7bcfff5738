// A value over a particle's life: keys at normalized ages 0..1 with linear interpolation,
// holding the end keys outside them. An empty curve yields 1 (no change), so it can always
// multiply a start value. Used for size (float) and colour (RGBA) over life.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

namespace engine {

template <class T>
class LifetimeCurve {
 public:
  LifetimeCurve() = default;
  // Keys as (normalized age, value); any order.
  LifetimeCurve(std::initializer_list<std::pair<float, T>> keys) : keys_(keys) { Sort(); }

  void AddKey(float age, const T& value) {
    keys_.emplace_back(age, value);
    Sort();
  }
  bool Empty() const { return keys_.empty(); }
  const std::vector<std::pair<float, T>>& Keys() const { return keys_; }

  T Evaluate(float age) const {
    if (keys_.empty()) return T(1);
    if (age <= keys_.front().first) return keys_.front().second;
    if (age >= keys_.back().first) return keys_.back().second;
    std::size_t i = 1;
    while (i < keys_.size() && keys_[i].first <= age) ++i;
    const auto& [t0, v0] = keys_[i - 1];
    const auto& [t1, v1] = keys_[i];
    const float s = t1 > t0 ? (age - t0) / (t1 - t0) : 1.0f;
    return v0 + (v1 - v0) * s;
  }

 private:
  void Sort() {
    std::stable_sort(keys_.begin(), keys_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  }
  std::vector<std::pair<float, T>> keys_;
};

}  // namespace engine
