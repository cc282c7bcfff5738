/*
 * Each tick projects a point slightly ahead of the root onto the current path, then eases the root
 * towards the path's position and rotation there. Progress thus comes from the root's own
 * transform, not from a running counter.
 */
#include "modules/movement/path_follower.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "modules/movement/movement_math.h"

void PathFollower::OnCreate() { _movement = Owner().GetComponentInChildren<MoveBase>(true); }

// The rider may be added after the follower (objects built at run time); look again then.
MoveBase* PathFollower::Movement() {
  if (!_movement) _movement = Owner().GetComponentInChildren<MoveBase>(true);
  return _movement.Get();
}

void PathFollower::OnTick() {
  MoveBase* movement = Movement();
  if (!movement || !movement->CanMove() || !_currentPath) return;
  UpdateDistance();
  const float dt = engine::Time::DeltaTime();
  engine::Transform& t = GetTransform();
  const glm::vec3 point = _currentPath->GetPointAtDistance(_distance, engine::EndOfPath::Stop);
  // Speed 15 at dt 0.02 gives 3, clamped to 1, so the root lands on the point; speed 2 gives 0.4
  // and covers 40 percent of the gap.
  const float follow = std::clamp(dt * movement->Speed() * 10, 0.0f, 1.0f);
  t.SetPosition(t.Position() + (point - t.Position()) * follow);
  // Starts from the rotation stored after the last moving tick, so turns made elsewhere in between
  // do not carry over.
  t.SetRotation(MovementMath::Interpolate(
      _prevRotation, _currentPath->GetRotationAtDistance(_distance, engine::EndOfPath::Stop),
      dt * movement->RotationSpeed()));
  UpdatePrevRotation();
}

// Relies on OnTick having checked both the movement and the path.
void PathFollower::UpdateDistance() {
  const engine::Transform& t = GetTransform();
  const glm::vec3 probe = t.Position() + t.Forward() * (engine::Time::DeltaTime() * _movement->Speed());
  _distance = _currentPath->GetClosestDistanceAlongPath(probe);
}

void PathFollower::UpdatePrevRotation() { _prevRotation = GetTransform().Rotation(); }

void PathFollower::ResetDistance() { _distance = _currentPath->GetClosestDistanceAlongPath(GetTransform().Position()); }

void PathFollower::UpdatePath(engine::PathComponent* path) {
  if (!path || _currentPath == path) return;
  _currentPath = path;
  ResetDistance();
}
