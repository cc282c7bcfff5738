// A movement component without behaviour of its own, for scenes that move a body by other
// means; its object gets a body at creation when it has none.
#pragma once

#include "modules/movement/move_base.h"

class RigidMove : public MoveBase {
 public:
  void OnCreate() override;
};
