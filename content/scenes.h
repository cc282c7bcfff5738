// The shipped scenes' builders, each filling an empty world with one scene's objects. Which
// of them is scene index 0 is chosen by name through SceneRegistry (scene_registry.h).
#pragma once

#include "engine/core/world.h"

namespace content {

// The merge game.
void BuildMainScene(engine::World& world);
// The sample of the money and upgrade modules (content/sample/).
void BuildSampleScene(engine::World& world);

// The sample of the movement template: a runner course chained from paths (content/runner/).
void BuildRunnerScene(engine::World& world);

// A motionless board, items, treadmill and bin under the game's light: the same frame
// whenever it is taken (for comparing the page's picture with the native one).
void BuildStillScene(engine::World& world);

// Registers the default scene (the merge game) as scene index 0.
void RegisterScenes(engine::World& world);

}  // namespace content
