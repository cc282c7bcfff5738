// One finger's state in the current frame, as PointerInput::Touches() lists it.
#pragma once

#include <glm/vec2.hpp>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  // Screen pixels, origin bottom-left, y up.
  glm::vec2 position{0};
  // Movement since the previous frame.
  glm::vec2 deltaPosition{0};
  glm::vec2 pressPosition{0};
  // Began if pressed this frame (even if it also moved), Ended or Canceled if it was lifted
  // this frame (it leaves the list at the next frame), Moved or Stationary otherwise.
  TouchPhase phase = TouchPhase::Began;
  // Both may be true: a tap can begin and end between two frames.
  bool pressedThisFrame = false;
  bool releasedThisFrame = false;
  // Unscaled seconds (Time::UnscaledElapsed) at the press.
  double pressTime = 0;
};

}  // namespace engine
