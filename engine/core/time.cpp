/*
 * Restores the shared clock to its starting values and advances its scaled and unscaled time per
 * frame, counting a negative delta as zero; Time::Reset leaves frameCount_ at 0.
 */
#include "engine/core/time.h"

namespace engine {

void Time::Reset() {
  deltaTime_ = unscaledDeltaTime_ = 0;
  fixedDeltaTime_ = 0.02f;
  elapsed_ = fixedElapsed_ = unscaledElapsed_ = 0;
  frameCount_ = 0;
  timeScale_ = 1;
  targetFrameRate_ = -1;
  maxPhysicsSteps_ = 8;
  inPhysicsStep_ = false;
}

void Time::BeginFrame(float unscaledDelta) {
  if (unscaledDelta < 0) unscaledDelta = 0;
  unscaledDeltaTime_ = unscaledDelta;
  deltaTime_ = unscaledDelta * timeScale_;
  unscaledElapsed_ += unscaledDelta;
  elapsed_ += deltaTime_;
}

}  // namespace engine
