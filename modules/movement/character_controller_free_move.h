// Moves freely in the ground plane in the drag direction through the character mover of its
// object (no band limit), and with useRotation turns the object itself to face that
// direction; a zero direction keeps the heading. Does nothing while it may not move.
#pragma once

#include "engine/core/handle.h"
#include "engine/physics/character_mover.h"
#include "modules/movement/move_base.h"

class CharacterControllerFreeMove : public MoveBase {
 public:
  // Finds the object's character mover, adding one when it has none.
  void OnCreate() override;
  void OnTick() override;

 protected:
  void Move() override;
  void Rotate() override;

 private:
  engine::Handle<engine::CharacterMover> _controller;
};
