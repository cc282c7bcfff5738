// The movement template's input: three class-wide notifications that every input source
// (the swerve sources, the joystick) raises and every movement component and player
// controller listens to, without the two sides knowing each other. Listeners subscribe when
// enabled and unsubscribe when disabled; raising calls them synchronously in subscription
// order, and raising with no listener does nothing. The lists live for the whole process.
#pragma once

#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/core/event.h"

class InputBase : public engine::Component {
 public:
  static inline engine::Event<> OnInputPressed;
  static inline engine::Event<> OnInputReleased;
  static inline engine::Event<glm::vec2> OnInputDrag;
};
