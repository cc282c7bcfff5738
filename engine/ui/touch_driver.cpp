/*
 * Plays touches into a World: an action queues its event on PointerInput, updates the driver's own
 * record of the finger, then steps a frame so the event is applied. Longer gestures are built from
 * these single-frame actions.
 */
#include "engine/ui/touch_driver.h"

#include "engine/core/engine_error.h"
#include "engine/core/world.h"
#include "engine/physics/camera.h"
#include "engine/ui/pointer_input.h"

namespace engine {

TouchDriver::TouchDriver(World& world, float frameDelta) : world_(world), frameDelta_(frameDelta) {}

void TouchDriver::Frames(int count) {
  for (int i = 0; i < count; ++i) world_.Step(frameDelta_);
}

void TouchDriver::Press(const glm::vec2& position, int finger) {
  PointerInput::Of(world_).Press(finger, position);
  down_[finger] = last_[finger] = position;
  Frames(1);
}

void TouchDriver::MoveTo(const glm::vec2& position, int finger) {
  PointerInput::Of(world_).Move(finger, position);
  // Moving a lifted finger does not put it down, but its last position still changes, and the next
  // DragTo() starts there.
  if (down_.count(finger)) down_[finger] = position;
  last_[finger] = position;
  Frames(1);
}

void TouchDriver::DragTo(const glm::vec2& position, int steps, int finger) {
  const glm::vec2 from = Position(finger);
  if (steps < 1) steps = 1;
  // Interpolates from the fixed start, so the last step has factor 1: 0 to 100 in 4 steps visits
  // 25, 50, 75 and 100.
  for (int i = 1; i <= steps; ++i) MoveTo(from + (position - from) * (static_cast<float>(i) / steps), finger);
}

void TouchDriver::Release(int finger) {
  PointerInput::Of(world_).Release(finger, Position(finger));
  // `last_` is kept, so Position() still answers after the lift.
  down_.erase(finger);
  Frames(1);
}

void TouchDriver::Cancel(int finger) {
  PointerInput::Of(world_).Cancel(finger);
  down_.erase(finger);
  Frames(1);
}

void TouchDriver::Tap(const glm::vec2& position, int finger) {
  Press(position, finger);
  Release(finger);
}

void TouchDriver::Swipe(const glm::vec2& from, const glm::vec2& to, int steps, int finger) {
  Press(from, finger);
  DragTo(to, steps, finger);
  Release(finger);
}

glm::vec2 TouchDriver::Position(int finger) const {
  auto it = last_.find(finger);
  // A finger that was never used reports (0, 0).
  return it == last_.end() ? glm::vec2(0) : it->second;
}

glm::vec2 TouchDriver::WorldToScreen(const glm::vec3& world) {
  const Camera* camera = Camera::Main();
  if (!camera) throw EngineError("no camera to find a screen point with");
  return glm::vec2(camera->WorldToScreenPoint(world));
}

}  // namespace engine
