// The first-run tutorial's scene objects, wired to the board: the "ADD / FREE" tutorial
// button with its finger, the merge swipe from the first cell to the second, the equip swipe
// from the board to the runner, the tap finger on a tap area and the tap hints with the tap
// control. Starting states: the button, the fingers and the hints hidden (the button's finger
// shown with it); the shop as it is.
#pragma once

#include "content/scene/hud.h"
#include "engine/core/world.h"
#include "game/board/grid.h"
#include "game/runner/character.h"

namespace content {

void BuildTutorial(engine::World& world, const Hud& hud, Grid& grid, Character& runner);

}  // namespace content
