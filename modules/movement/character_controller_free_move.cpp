/*
 * Each frame turns the drag direction kept by MoveBase into a ground-plane displacement for the
 * character mover, then, if asked, eases the object's own heading towards the same direction.
 */
#include "modules/movement/character_controller_free_move.h"

#include <glm/geometric.hpp>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "modules/movement/movement_math.h"

void CharacterControllerFreeMove::OnCreate() {
  engine::CharacterMover* mover = Owner().GetComponent<engine::CharacterMover>();
  _controller = mover ? mover : &Owner().AddComponent<engine::CharacterMover>();
}

void CharacterControllerFreeMove::OnTick() {
  if (!CanMove()) return;
  Move();
  if (moveData.useRotation) Rotate();
}

// Drag x moves along world X and drag y along world Z; multiplier scales only the Z part.
void CharacterControllerFreeMove::Move() {
  const float dt = engine::Time::DeltaTime();
  _controller->Move(glm::vec3(direction.x * moveData.horizontalMovementSpeed * dt, 0,
                              direction.y * moveData.verticalMovementSpeed * multiplier * dt));
}

void CharacterControllerFreeMove::Rotate() {
  // A zero vector has yaw 0, so without this return the object would turn back to +Z.
  if (glm::dot(direction, direction) < 1e-10f) return;
  engine::Transform& t = GetTransform();
  t.SetRotation(MovementMath::Interpolate(t.Rotation(), MovementMath::YawRotation(MovementMath::Yaw(direction)),
                                          engine::Time::DeltaTime() * moveData.rotationSpeed));
}
