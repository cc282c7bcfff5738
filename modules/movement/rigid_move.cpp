/*
 * Checks for an existing rigid body first, so one configured in the scene is kept.
 */
#include "modules/movement/rigid_move.h"

#include "engine/core/game_object.h"
#include "engine/physics/rigid_body.h"

void RigidMove::OnCreate() {
  if (!Owner().GetComponent<engine::RigidBody>()) Owner().AddComponent<engine::RigidBody>();
}
