/*
 * Reads the first touch on each tick and turns its phase into press, drag and release events. The
 * smoothed delta carries over between frames until a release clears it.
 */
#include "modules/movement/swerve_input_default.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/ui/pointer_input.h"

void SwerveInput_Default::OnTick() {
  const auto& touches = engine::PointerInput::Touches();
  if (touches.empty()) return;
  const engine::Touch& touch = touches.front();
  switch (touch.phase) {
    case engine::TouchPhase::Pressed:
      _previousHorizontal = touch.position.x;
      OnInputPressed();
      break;
    case engine::TouchPhase::Moving:
    case engine::TouchPhase::Holding: {
      // The clamp keeps the smoothing from overshooting the raw movement. A frame of 0.005 s at
      // sensitivity 100 gives 0.5, so a delta of 0 with a raw movement of 8 becomes 4.
      const float t = std::clamp(engine::Time::DeltaTime() * inputSensitivity, 0.0f, 1.0f);
      const float raw = engine::PointerInput::Position().x - _previousHorizontal;
      _swipeDelta = _swipeDelta + (raw - _swipeDelta) * t;
      _previousHorizontal = touch.position.x;
      OnInputDrag(glm::vec2(_swipeDelta, 0));
      break;
    }
    case engine::TouchPhase::Released:
      _swipeDelta = 0;
      OnInputReleased();
      break;
    case engine::TouchPhase::Cancelled:
      break;
  }
}
