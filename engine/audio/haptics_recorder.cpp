/*
 * Recorders form a chain through Haptics::recorder_, each remembering the one it replaced, and
 * stamp pulses as they arrive.
 */
#include "engine/audio/haptics_recorder.h"

#include "engine/core/time.h"

namespace engine {

HapticsRecorder::HapticsRecorder() : previous_(Haptics::recorder_) { Haptics::recorder_ = this; }

HapticsRecorder::~HapticsRecorder() {
  if (Haptics::recorder_ == this) Haptics::recorder_ = previous_;
}

void HapticsRecorder::Record(HapticImpact impact) {
  pulses_.push_back({impact, Time::FrameCount(), Time::UnscaledElapsed()});
}

int HapticsRecorder::Count(HapticImpact impact) const {
  int n = 0;
  // The comparison adds 1 for a match and 0 otherwise.
  for (const auto& p : pulses_) n += p.impact == impact;
  return n;
}

}  // namespace engine
