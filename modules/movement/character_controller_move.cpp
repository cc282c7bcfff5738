/*
 * Each frame pushes the character mover along world Z at a speed that ignores how far the drag
 * reaches, adds drag x as sideways motion, and eases a separate model's yaw towards the drag.
 */
#include "modules/movement/character_controller_move.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "modules/movement/movement_math.h"

void CharacterControllerMove::OnCreate() {
  engine::CharacterMover* mover = Owner().GetComponent<engine::CharacterMover>();
  _controller = mover ? mover : &Owner().AddComponent<engine::CharacterMover>();
}

void CharacterControllerMove::OnTick() {
  if (CanMove()) {
    Move();
    if (moveData.useRotation) Rotate();
  } else {
    // Turning goes on here whatever useRotation says.
    Rotate();
  }
}

void CharacterControllerMove::Move() {
  const float dt = engine::Time::DeltaTime();
  const glm::vec3 displacement(direction.x * moveData.horizontalMovementSpeed * dt, 0,
                               moveData.verticalMovementSpeed * multiplier * GetVerticalSign() * dt);
  _controller->Move(displacement);
  engine::Transform& t = GetTransform();
  glm::vec3 p = t.Position();
  // Clamped after the mover has run, so the limit holds for the position actually reached.
  p.x = std::clamp(p.x, -positionLimit, positionLimit);
  t.SetPosition(p);
}

void CharacterControllerMove::Rotate() {
  // With a limit of 45, a drag of (1, 0) has yaw 90 and is held at 45.
  const float yaw = std::clamp(MovementMath::Yaw(direction), -rotationLimit, rotationLimit);
  engine::Transform& model = playerModel->GetTransform();
  model.SetRotation(MovementMath::Interpolate(model.Rotation(), MovementMath::YawRotation(yaw),
                                              engine::Time::DeltaTime() * moveData.rotationSpeed));
}
