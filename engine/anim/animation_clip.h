// One keyframed motion: curves of the local position, rotation (Euler degrees) and scale of
// objects found by path below the animated object, a loop flag, and events that call a named
// function at clip times. Clips are immutable once built and shared (std::shared_ptr) by
// every graph and controller that plays them.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/anim/animation_curve.h"

namespace engine {

enum class AnimatedProperty { LocalPosition, LocalEulerAngles, LocalScale };

struct AnimationTrack {
  // Names of objects from the animated object down, separated by '/': "" is the animated
  // object itself, "Body/LeftLeg" its child "Body"'s child "LeftLeg".
  std::string path;
  AnimatedProperty property = AnimatedProperty::LocalPosition;
  AnimationCurve curve;
};

struct AnimationEvent {
  float time = 0;         // seconds into the clip, 0..Length()
  std::string function;   // delivered to AnimationEventReceiver::OnAnimationEvent
};

class AnimationClip {
 public:
  explicit AnimationClip(std::string name = {}, bool looping = false);

  const std::string& Name() const { return name_; }
  bool IsLooping() const { return looping_; }
  void SetLooping(bool looping) { looping_ = looping; }

  void AddTrack(std::string path, AnimatedProperty property, AnimationCurve curve);
  void AddTrack(std::string path, AnimatedProperty property, std::vector<Keyframe> keys,
                Interpolation interpolation = Interpolation::Linear) {
    AddTrack(std::move(path), property, AnimationCurve(std::move(keys), interpolation));
  }
  // Events are kept in time order; one at a time outside 0..Length() never fires.
  void AddEvent(float time, std::string function);

  std::span<const AnimationTrack> Tracks() const { return tracks_; }
  std::span<const AnimationEvent> Events() const { return events_; }

  // Seconds of one pass: the explicit length when set, else the last key or event time.
  // Never less than kMinLength, so a pass always takes time.
  float Length() const { return cachedLength_; }
  void SetLength(float seconds);

  static constexpr float kMinLength = 1.0f / 1000.0f;

 private:
  std::string name_;
  bool looping_;
  void UpdateLength();

  float length_ = -1;  // < 0: from the keys and events
  float cachedLength_ = kMinLength;
  std::vector<AnimationTrack> tracks_;
  std::vector<AnimationEvent> events_;
};

}  // namespace engine
