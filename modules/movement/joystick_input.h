// The on-screen joystick as an input source: the engine's virtual joystick widget with
// InputBase as its base. Its press raises OnInputDrag with the press position's direction
// and then OnInputPressed; every drag raises OnInputDrag with the direction (the deflection
// after snapping, components in -1..1); the release, after the widget went back to zero,
// raises OnInputReleased. See engine::VirtualJoystick for the widget's settings.
#pragma once

#include "engine/ui/virtual_joystick.h"
#include "modules/movement/input_base.h"

class JoystickInput : public engine::VirtualJoystick<InputBase> {
 protected:
  void OnJoystickPressed() override { OnInputPressed(); }
  void OnJoystickDrag(const glm::vec2& direction) override { OnInputDrag(direction); }
  void OnJoystickReleased() override { OnInputReleased(); }
};
