// Test sink for haptics: while alive, every pulse is recorded here instead of reaching the
// platform hook or the log. Recorders nest; the newest gets the pulses and the previous one
// is restored on destruction.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/haptics.h"

namespace engine {

struct HapticPulse {
  HapticImpact impact;
  int64_t frame;        // Time::FrameCount() when sent
  double realSeconds;   // Time::UnscaledElapsed() when sent
};

class HapticsRecorder {
 public:
  HapticsRecorder();
  ~HapticsRecorder();
  HapticsRecorder(const HapticsRecorder&) = delete;
  HapticsRecorder& operator=(const HapticsRecorder&) = delete;

  const std::vector<HapticPulse>& Pulses() const { return pulses_; }
  int Count(HapticImpact impact) const;
  void Clear() { pulses_.clear(); }

 private:
  friend class Haptics;
  void Record(HapticImpact impact);

  std::vector<HapticPulse> pulses_;
  HapticsRecorder* previous_;
};

}  // namespace engine
