// Implemented by components that react to animation events. When a clip played by the
// AnimationController on an object passes an event's time, every active and enabled
// component of that same object that derives from this interface gets the event's function
// name (each call behind the engine's error barrier). A component chooses what to do by the
// name, e.g. `if (function == "OnAnimationEnd") OnAnimationEnd();`.
#pragma once

#include <string_view>

namespace engine {

class AnimationEventReceiver {
 public:
  virtual ~AnimationEventReceiver() = default;
  // Called in frame step 5, after the controller has posed its objects for this frame.
  virtual void OnAnimationEvent(std::string_view function) = 0;
};

}  // namespace engine
