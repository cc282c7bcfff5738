// Swerve input from the first touch of the screen: the finger's horizontal movement per
// frame in screen pixels, smoothed towards the raw movement at `inputSensitivity` per second
// (at 60 frames per second and the default 100 the value is the raw movement). A press
// raises OnInputPressed, a held touch (moving or still) OnInputDrag with (delta, 0) every
// frame, the end OnInputReleased; a cancelled touch raises nothing. Other fingers are ignored.
#pragma once

#include "modules/movement/input_base.h"

class SwerveInput_Default : public InputBase {
 public:
  float inputSensitivity = 100;

  float SwipeDelta() const { return _swipeDelta; }
  void OnTick() override;

 private:
  float _previousHorizontal = 0;
  float _swipeDelta = 0;
};
