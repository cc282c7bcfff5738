// Registers the shipped scenes with a world: scene 0 is the game's one scene.
#pragma once

#include "engine/core/world.h"

namespace content {

void RegisterScenes(engine::World& world);

}  // namespace content
