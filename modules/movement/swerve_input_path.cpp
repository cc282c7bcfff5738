/*
 * Turns the first touch into a steering value in two stages: the pixels moved since the last frame
 * set a target, and the value then moves towards that target by at most the frame time. Drag and
 * release share this step, the release with a delta of zero.
 */
#include "modules/movement/swerve_input_path.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/physics/screen.h"
#include "engine/ui/pointer_input.h"

void SwerveInput_Path::OnTick() {
  const auto& touches = engine::PointerInput::Touches();
  if (touches.empty()) return;
  const engine::Touch& touch = touches.front();
  switch (touch.phase) {
    case engine::TouchPhase::Pressed:
      _previousHorizontal = touch.position.x;
      OnInputPressed();
      break;
    case engine::TouchPhase::Moving:
    case engine::TouchPhase::Holding:
      _swipeDelta = touch.position.x - _previousHorizontal;
      _previousHorizontal = touch.position.x;
      if (OnInputDrag.HandlerCount() > 0) {
        const float v = UpdateHorizontalValue();
        OnInputDrag(glm::vec2(v, 1));
      }
      break;
    case engine::TouchPhase::Released:
      _swipeDelta = 0;
      UpdateHorizontalValue();
      OnInputReleased();
      break;
    case engine::TouchPhase::Cancelled:
      break;
  }
}

float SwerveInput_Path::UpdateHorizontalValue() {
  const float s = _swipeDelta >= 0 ? 1.0f : -1.0f;
  const float width = static_cast<float>(engine::Screen::Width());
  // At a width of 1000, a delta of -250 pixels gives a target of -0.25. Starting from 0 with a
  // frame of 0.02 s, the value becomes -0.02.
  const float target = s * std::min(std::abs(_swipeDelta) / width, 1.0f);
  const float d = target - _horizontalValue;
  const float dt = engine::Time::DeltaTime();
  // Landing on the target once it is within one step keeps the value from swinging around it.
  if (d == 0 || std::abs(d) <= dt)
    _horizontalValue = target;
  else
    _horizontalValue = _horizontalValue + dt * (d > 0 ? 1.0f : -1.0f);
  return _horizontalValue;
}
