/*
 * Use sets every linked part again on each call, so one call at setup brings objects, speed and
 * texts into step; unset handles are skipped.
 */
#include "content/runner/runner_input_switch.h"

namespace content {

void RunnerInputSwitch::Use(bool useJoystick) {
  usesJoystick_ = useJoystick;
  if (finger) finger->SetActive(!useJoystick);
  if (joystick) joystick->SetActive(useJoystick);
  if (rider) rider->moveData.horizontalMovementSpeed = useJoystick ? joystickSpeed : fingerSpeed;
  if (caption) caption->text = useJoystick ? "JOYSTICK" : "FINGER";
  if (hint) hint->text = useJoystick ? "drag the stick to steer" : "swipe to steer";
}

}  // namespace content
