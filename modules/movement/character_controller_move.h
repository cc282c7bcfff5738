// Runs forward along world +Z through the character mover of its object, steered sideways
// by the drag value within -positionLimit..+positionLimit on world x, and turns a separate
// model towards the steering direction (up to rotationLimit degrees). While it may not move
// it still turns the model, towards straight ahead once the press is released.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/physics/character_mover.h"
#include "modules/movement/move_base.h"

class CharacterControllerMove : public MoveBase {
 public:
  engine::Handle<engine::GameObject> playerModel;  // set in the scene

  // Finds the object's character mover, adding one when it has none.
  void OnCreate() override;
  void OnTick() override;

 protected:
  void Move() override;
  void Rotate() override;

 private:
  engine::Handle<engine::CharacterMover> _controller;
};
