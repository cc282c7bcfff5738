// Carries the character's root along the current path: every frame its movement component
// may move, the root advances by Speed() * dt along its own forward direction, projected back
// onto the path (the closest distance), moves onto the path point (fully at ordinary frame
// rates), and turns towards the path's rotation there at RotationSpeed(). While the movement
// may not move, or before a path was detected, the root stays as it is. At the end of a path
// the root rests at its end point until the detector reports the next path.
//
// The movement component is the first MoveBase on the root or below it (normally the rider,
// a child); the sideways offset from the path is the rider's, not the root's.
#pragma once

#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/path/path_component.h"
#include "modules/movement/move_base.h"

class PathFollower : public engine::Component {
 public:
  // Makes `path` current and places the distance at its point nearest to the root; the path
  // already followed changes nothing.
  void UpdatePath(engine::PathComponent* path);

  engine::PathComponent* CurrentPath() const { return _currentPath.Get(); }
  float Distance() const { return _distance; }

  void OnCreate() override;
  void OnTick() override;

 private:
  void UpdateDistance();
  void UpdatePrevRotation();
  void ResetDistance();
  MoveBase* Movement();

  engine::Handle<engine::PathComponent> _currentPath;
  engine::Handle<MoveBase> _movement;
  float _distance = 0;
  glm::quat _prevRotation{1, 0, 0, 0};
};
