// The level templates copied by the level manager: a tutorial room and three more, each
// with its own floor, wall and prop colours and props placed differently.
#pragma once

#include <vector>

#include "engine/core/handle.h"
#include "engine/core/world.h"
#include "game/core/level_object.h"

namespace content {

std::vector<engine::Handle<LevelObject>> BuildLevelTemplates(engine::World& world);

}  // namespace content
