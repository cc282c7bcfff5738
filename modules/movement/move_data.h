// The settings every movement component carries, set in the scene.
#pragma once

struct MoveData {
  float horizontalMovementSpeed = 1;  // factor on the drag value's x for sideways movement
  float verticalMovementSpeed = 15;   // forward speed, world units per second
  float rotationSpeed = 10;           // turning: interpolation fraction per second
  bool constantForward = false;       // move without a held press
  bool useRotation = false;           // also turn while moving
};
