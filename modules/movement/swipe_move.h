// A movement component without behaviour of its own: it keeps the shared state (pressed,
// direction, speed) for a scene that reads it.
#pragma once

#include "modules/movement/move_base.h"

class SwipeMove : public MoveBase {};
