// A reference to one tween (or delayed call) with chainable settings:
//   TweenMove(t, {0, 2, 0}, 0.5f).SetEase(Ease::OutBack).SetDelay(0.1f).OnComplete(fn);
// The handle carries a generation: once the tween has ended (completed, killed, or its
// target destroyed) the handle tests inactive and every call on it does nothing, even after
// the tween's storage is reused. Copy it freely; main thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/tween/ease.h"
#include "engine/tween/tween_types.h"

namespace engine {

class Tweens;

class TweenHandle {
 public:
  TweenHandle() = default;

  // The easing of the whole tween (kDefaultEase unless set).
  TweenHandle& SetEase(Ease ease);
  // Seconds to wait before the tween starts (before its start value is read). Only while the
  // tween has not started; negative counts as 0.
  TweenHandle& SetDelay(float seconds);
  // Number of times the tween plays: 1 (the default) plays once, -1 (or any negative count)
  // loops until killed; 0 counts as 1. Yoyo plays every second loop backwards.
  TweenHandle& SetLoops(int count, LoopType type = LoopType::Restart);
  // The end value is an offset from the start value ("by") instead of an absolute value
  // ("to"). Set it before the tween starts (and before From(), which reads it).
  TweenHandle& SetRelative(bool relative = true);
  // Swaps the ends: the given value becomes the start, the current value the end. The
  // target jumps to the start value at once (also during a delay). Before the tween starts.
  TweenHandle& From();
  // Advance on unscaled time (not stretched by the time scale) instead of scaled time.
  TweenHandle& SetRealTime(bool realTime = true);

  // After every value the tween applies (the last one included).
  TweenHandle& OnUpdate(std::function<void()> callback);
  // Once, when the tween completes, after its final value is applied (never per loop); also
  // when it is killed with complete. For a delayed call, this is the call.
  TweenHandle& OnComplete(std::function<void()> callback);
  // Once, when the tween ends for any reason but the destruction of its target: after
  // OnComplete on completion, alone on a kill without complete.
  TweenHandle& OnKill(std::function<void()> callback);

  // Ends the tween. With complete, it first jumps to its final value (where its last loop
  // ends; for endless loops, where the current loop ends) and runs OnUpdate and OnComplete.
  void Kill(bool complete = false);
  // Running or waiting out its delay.
  bool IsActive() const;
  // Past its delay (the start value has been read).
  bool IsPlaying() const;
  // Loops completed so far (endless loops count on); 0 once the tween has ended.
  int CompletedLoops() const;

  friend bool operator==(const TweenHandle& a, const TweenHandle& b) {
    return a.system_ == b.system_ && a.id_ == b.id_ && a.generation_ == b.generation_;
  }

 private:
  friend class Tweens;
  TweenHandle(uint32_t system, uint32_t id, uint32_t generation) : system_(system), id_(id), generation_(generation) {}

  uint32_t system_ = 0;      // serial of the Tweens system that owns the tween
  uint32_t id_ = 0;          // stable id in that system
  uint32_t generation_ = 0;  // 0 never matches a tween
};

}  // namespace engine
