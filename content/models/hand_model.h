// The tutorial's pointing hand: a chunky cartoon hand whose index finger points straight down
// with its tip at the origin (the hand rises about 0.95 above it), a cuff at the wrist and a
// soft contact shadow just under the tip. Built once per process and shared.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace content {

engine::GameObject& BuildPointingHand(engine::World& world, engine::Transform* parent);

}  // namespace content
