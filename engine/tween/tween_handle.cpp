/*
 * Applies settings, kills and queries to a tween through a handle that holds only numbers. Each
 * method finds the system by serial, then has Locate turn id and generation into the tween's
 * present index. That index is looked up afresh per call because compaction moves entries, while
 * the id stays put. Most setters only store state for later advances; From and Kill act at once.
 */
#include "engine/tween/tween_handle.h"

#include <cmath>

#include "engine/tween/tweens.h"

namespace engine {

// The handle's operations reach into the owning system; each does nothing when the tween has
// ended or the system is gone. One that changes how the tween steps takes it out of the fast
// lane (SetDelay, SetRelative and From act only before the tween plays, when it is never in
// the lane).

TweenHandle& TweenHandle::SetEase(Ease ease) {
  if (Tweens* s = Tweens::FromSerial(system_)) {
    const uint32_t i = s->Locate(id_, generation_);
    if (i != Tweens::kNoIndex) {
      s->hot_[i].ease = ease;
      // The lane byte encodes the old easing, which the fast loops would otherwise go on using.
      s->LeaveLane(i);
    }
  }
  return *this;
}

// The delay is stored as negative elapsed time that advances count up: 0.5 becomes -0.5, and steps
// of 0.2 give -0.3, -0.1, then 0.1, where the tween starts 0.1 s in.
TweenHandle& TweenHandle::SetDelay(float seconds) {
  if (Tweens* s = Tweens::FromSerial(system_)) {
    const uint32_t i = s->Locate(id_, generation_);
    if (i != Tweens::kNoIndex && !(s->hot_[i].flags & Tweens::kPlaying))
      s->times_[i] = seconds > 0 ? -seconds : 0.0f;  // NaN counts as 0 too
  }
  return *this;
}

TweenHandle& TweenHandle::SetLoops(int count, LoopType type) {
  if (Tweens* s = Tweens::FromSerial(system_)) {
    const uint32_t i = s->Locate(id_, generation_);
    if (i != Tweens::kNoIndex) {
      auto& h = s->hot_[i];
      s->LeaveLane(i);
      // Loops already done stay counted, so a new count at or below them ends the tween when its
      // current loop ends.
      s->ColdOf(id_).loops = count < 0 ? -1 : (count == 0 ? 1 : count);
      if (type == LoopType::Yoyo) h.flags |= Tweens::kYoyo;
      else h.flags &= static_cast<uint8_t>(~Tweens::kYoyo);
    }
  }
  return *this;
}

TweenHandle& TweenHandle::SetRelative(bool relative) {
  if (Tweens* s = Tweens::FromSerial(system_)) {
    const uint32_t i = s->Locate(id_, generation_);
    if (i != Tweens::kNoIndex && !(s->hot_[i].flags & Tweens::kCaptured)) {
      if (relative) s->hot_[i].flags |= Tweens::kRelative;
      else s->hot_[i].flags &= static_cast<uint8_t>(~Tweens::kRelative);
    }
  }
  return *this;
}

TweenHandle& TweenHandle::From() {
  if (Tweens* s = Tweens::FromSerial(system_)) {
    const uint32_t i = s->Locate(id_, generation_);
    // A shake keeps its base position and last offset in from and to, so it has no ends to swap. A
    // TweenMoveX to 2 on an object at 5 jumps to 2, then moves to 5.
    if (i != Tweens::kNoIndex && !(s->hot_[i].flags & (Tweens::kCaptured | Tweens::kPlaying)) &&
        s->hot_[i].kind != TweenKind::ShakePosition && s->hot_[i].kind != TweenKind::DelayedCall)
      s->CaptureFrom(i);
  }
  return *this;
}

TweenHandle& TweenHandle::SetRealTime(bool realTime) {
  if (Tweens* s = Tweens::FromSerial(system_)) {
    const uint32_t i = s->Locate(id_, generation_);
    if (i != Tweens::kNoIndex) {
      s->LeaveLane(i);
      if (realTime) s->hot_[i].flags |= Tweens::kRealTime;
      else s->hot_[i].flags &= static_cast<uint8_t>(~Tweens::kRealTime);
    }
  }
  return *this;
}

TweenHandle& TweenHandle::OnUpdate(std::function<void()> callback) {
  if (Tweens* s = Tweens::FromSerial(system_)) {
    const uint32_t i = s->Locate(id_, generation_);
    if (i != Tweens::kNoIndex) {
      s->LeaveLane(i);
      if (callback) s->hot_[i].flags |= Tweens::kHasUpdate;
      else s->hot_[i].flags &= static_cast<uint8_t>(~Tweens::kHasUpdate);
      s->ColdOf(id_).onUpdate = std::move(callback);
    }
  }
  return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
  if (Tweens* s = Tweens::FromSerial(system_)) {
    // The tween can stay in the lane: its loops stop at an entry whose time reaches the duration,
    // and SlowStep completes it.
    if (s->Locate(id_, generation_) != Tweens::kNoIndex) s->ColdOf(id_).onComplete = std::move(callback);
  }
  return *this;
}

TweenHandle& TweenHandle::OnKill(std::function<void()> callback) {
  if (Tweens* s = Tweens::FromSerial(system_)) {
    if (s->Locate(id_, generation_) != Tweens::kNoIndex) s->ColdOf(id_).onKill = std::move(callback);
  }
  return *this;
}

void TweenHandle::Kill(bool complete) {
  if (Tweens* s = Tweens::FromSerial(system_)) {
    const uint32_t i = s->Locate(id_, generation_);
    // Finish changes the generation before OnComplete and OnKill run, so a Kill on this handle
    // from inside them does nothing.
    if (i != Tweens::kNoIndex) s->Finish(i, complete, complete);
  }
}

bool TweenHandle::IsActive() const {
  const Tweens* s = Tweens::FromSerial(system_);
  return s && s->Locate(id_, generation_) != Tweens::kNoIndex;
}

bool TweenHandle::IsPlaying() const {
  const Tweens* s = Tweens::FromSerial(system_);
  if (!s) return false;
  const uint32_t i = s->Locate(id_, generation_);
  // From() captures the start value without setting kPlaying, so this stays false through the
  // delay.
  return i != Tweens::kNoIndex && (s->hot_[i].flags & Tweens::kPlaying);
}

int TweenHandle::CompletedLoops() const {
  const Tweens* s = Tweens::FromSerial(system_);
  if (!s) return 0;
  const uint32_t i = s->Locate(id_, generation_);
  return i != Tweens::kNoIndex ? static_cast<int>(s->hot_[i].loop) : 0;
}

}  // namespace engine
