// Swerve input for riders of a path: the share of the screen's width that the first touch
// crossed in this frame, followed at no more than 1.0 per second, so the value always lies in
// -1..1. A press raises OnInputPressed; a held touch raises OnInputDrag with (value, 1) every
// frame, but only while the drag has a listener (without one the value is not advanced); the
// end advances the value one step towards 0 and raises OnInputReleased. The value is never
// reset: a new touch starts from where the last one left it.
#pragma once

#include "modules/movement/input_base.h"

class SwerveInput_Path : public InputBase {
 public:
  float _horizontalValue = 0;

  float SwipeDelta() const { return _swipeDelta; }
  void OnTick() override;

 private:
  float UpdateHorizontalValue();

  float _previousHorizontal = 0;
  float _swipeDelta = 0;
};
