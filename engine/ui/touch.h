// One finger's state in the current frame, as PointerInput::Touches() lists it.
#pragma once

#include <glm/vec2.hpp>

namespace engine {

enum class TouchPhase { Pressed, Moving, Holding, Released, Cancelled };

struct Touch {
  int fingerId = 0;
  // Screen pixels, origin bottom-left, y up.
  glm::vec2 position{0};
  // Movement since the previous frame.
  glm::vec2 movement{0};
  glm::vec2 pressPosition{0};
  // Pressed if pressed this frame (even if it also moved), Released or Cancelled if it was
  // lifted this frame (it leaves the list at the next frame), Moving or Holding otherwise.
  TouchPhase phase = TouchPhase::Pressed;
  // Both may be true: a tap can begin and end between two frames.
  bool pressedThisFrame = false;
  bool releasedThisFrame = false;
  // Unscaled seconds (Time::UnscaledElapsed) at the press.
  double pressTime = 0;
};

}  // namespace engine
