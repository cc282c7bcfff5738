// The one source of time for game code: frame delta (scaled and unscaled), the fixed physics
// step, elapsed time, frame count, time scale and the frame rate target. The world advances
// it; inside a physics tick DeltaTime() is the fixed step and Elapsed() the physics clock.
#pragma once

#include <cstdint>

namespace engine {

class Time {
 public:
  static float DeltaTime() { return inPhysicsStep_ ? fixedDeltaTime_ : deltaTime_; }
  static float UnscaledDeltaTime() { return unscaledDeltaTime_; }
  static float FixedDeltaTime() { return fixedDeltaTime_; }
  // Scaled seconds since the world started (the physics clock during a physics tick).
  static double Elapsed() { return inPhysicsStep_ ? fixedElapsed_ : elapsed_; }
  // Scaled seconds at the start of this frame's ticks, even inside a physics tick.
  static double FrameElapsed() { return elapsed_; }
  static double UnscaledElapsed() { return unscaledElapsed_; }
  static int64_t FrameCount() { return frameCount_; }
  static float TimeScale() { return timeScale_; }
  static void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
  static int TargetFrameRate() { return targetFrameRate_; }
  static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  static int MaxPhysicsStepsPerFrame() { return maxPhysicsSteps_; }
  static void SetMaxPhysicsStepsPerFrame(int steps) { maxPhysicsSteps_ = steps < 1 ? 1 : steps; }
  static bool InPhysicsStep() { return inPhysicsStep_; }

 private:
  friend class World;
  static void Reset();
  static void BeginFrame(float unscaledDelta);

  static inline float deltaTime_ = 0;
  static inline float unscaledDeltaTime_ = 0;
  static inline float fixedDeltaTime_ = 0.02f;
  static inline double elapsed_ = 0;
  static inline double fixedElapsed_ = 0;
  static inline double unscaledElapsed_ = 0;
  static inline int64_t frameCount_ = 0;
  static inline float timeScale_ = 1;
  static inline int targetFrameRate_ = -1;
  static inline int maxPhysicsSteps_ = 8;
  static inline bool inPhysicsStep_ = false;
};

}  // namespace engine
