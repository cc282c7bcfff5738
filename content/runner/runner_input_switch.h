// The runner sample's input switch: steering by the finger (the path swerve source) or by
// the on-screen joystick, one active at a time. The rider's sideways step per frame is the
// drag value times horizontalMovementSpeed, and the two sources give values of different
// sizes (a share of the screen crossed per frame, against a joystick deflection held for
// many frames), so each mode brings its own speed.
#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/ui/text_label.h"
#include "modules/movement/move_base.h"

namespace content {

class RunnerInputSwitch : public engine::Component {
 public:
  engine::Handle<engine::GameObject> finger;    // carries the swerve source
  engine::Handle<engine::GameObject> joystick;  // the joystick's touch area
  engine::Handle<MoveBase> rider;
  engine::Handle<engine::TextLabel> caption;  // names the mode
  engine::Handle<engine::TextLabel> hint;     // tells how to steer in it
  float fingerSpeed = 8;       // a swipe across the whole screen moves this far
  float joystickSpeed = 0.14f;  // per frame at full deflection

  bool UsesJoystick() const { return usesJoystick_; }
  void Use(bool useJoystick);
  void Toggle() { Use(!usesJoystick_); }

 private:
  bool usesJoystick_ = false;
};

}  // namespace content
