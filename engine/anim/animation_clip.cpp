/*
 * Builds a clip from tracks and time-ordered events, working out the cached length again after
 * each change that can affect it.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>

namespace engine {

AnimationClip::AnimationClip(std::string name, bool looping) : name_(std::move(name)), looping_(looping) {}

void AnimationClip::AddTrack(std::string path, AnimatedProperty property, AnimationCurve curve) {
  tracks_.push_back(AnimationTrack{std::move(path), property, std::move(curve)});
  UpdateLength();
}

void AnimationClip::AddEvent(float time, std::string function) {
  // Finds the place after events of equal time, so those keep the order they were added.
  auto at = std::upper_bound(events_.begin(), events_.end(), time,
                             [](float t, const AnimationEvent& e) { return t < e.time; });
  events_.insert(at, AnimationEvent{time, std::move(function)});
  UpdateLength();
}

void AnimationClip::SetLength(float seconds) {
  length_ = seconds;
  UpdateLength();
}

void AnimationClip::UpdateLength() {
  float length = length_;
  // A negative length_ derives it: keys ending at 1.2 and an event at 1.5 give 1.5.
  if (length < 0) {
    length = 0;
    for (const auto& track : tracks_) length = std::max(length, track.curve.EndTime());
    for (const auto& event : events_) length = std::max(length, event.time);
  }
  cachedLength_ = std::max(length, kMinLength);
}

}  // namespace engine
