// The rider of a path: a child of the object that carries the PathFollower, which carries it
// along the path. This component only shifts itself sideways from the path (its local x,
// by direction.x * horizontalMovementSpeed per frame, within -positionLimit..+positionLimit)
// and turns its model (a child) towards the swerve with a smoothed look direction, keeping
// only the yaw, within rotationLimit.
//
// Its object needs a capsule collider, a body and a PathDetector; they are added at creation
// when missing (the body kinematic and without gravity: the follower carries the rider).
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "modules/movement/move_base.h"

class PathFollowerMove : public MoveBase {
 public:
  engine::Handle<engine::GameObject> playerModel;  // set in the scene

  void OnCreate() override;
  void OnTick() override;

 protected:
  void Move() override;
  void Rotate() override;

 private:
  glm::vec3 _rotationVelocity{0};
  glm::vec3 _xDirection{0};
};
