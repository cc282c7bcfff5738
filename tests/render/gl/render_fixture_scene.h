// A small scene that shows what the renderer must get right: lit primitives and a merged
// mesh in the art direction's palette, soft contact shadows, a striped belt whose main
// texture scrolls, a world label and (when the UI layer is built) a canvas panel with text.
#pragma once

#include "engine/core/world.h"

namespace rendertest {

// Builds the scene into `world` (the world's current scene objects are left alone).
void BuildRenderFixtureScene(engine::World& world);

// Scrolls the "_MainTexture" offset of its renderer's material along v each frame.
constexpr float kBeltScrollPerSecond = 0.5f;

}  // namespace rendertest
