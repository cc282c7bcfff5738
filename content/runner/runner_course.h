// The runner sample's course pieces, made as an editor would make templates: the look of
// the generated roads (the holder template the course generator copies), the two hand-made
// middle pieces (a jump ramp and an arched plank bridge, each with its own path, road and end
// anchor), and the dressing placed once the course is built (pillars into the water, the
// start and finish lines with their arches).
#pragma once

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/path/path_component.h"

namespace content::runner {

// Width of every road of the course; the rider's band stays inside it.
constexpr float kRoadWidth = 7;
// Height of the water below the roads.
constexpr float kWaterLevel = -3.2f;

// A path holder template: an AutoPathGenerator with the course's settings, its path and its
// textured road.
engine::GameObject& BuildPathHolderTemplate(engine::World& world);
// Middle pieces; each root carries MiddlePartAnchors.
engine::GameObject& BuildRampTemplate(engine::World& world);
engine::GameObject& BuildBridgeTemplate(engine::World& world);

// Pillars from the road down into the water every `spacing` along `path`, children of the
// path's object.
void AddPillars(engine::World& world, const engine::PathComponent& path, float spacing);
// A checkered line across the road at `distance` along `path` with an arch over it that
// carries `caption`; a child of the path's object.
engine::GameObject& AddGate(engine::World& world, const engine::PathComponent& path, float distance,
                            const char* caption);
// Rows of spinning coins along `path`, a metre above the road, in one of three lanes that
// changes every few coins; each pays `value` when the rider runs through it.
void AddCoins(engine::World& world, const engine::PathComponent& path, engine::Transform& rider,
              engine::GameObject& money, engine::GameObject* pickupSound);
// The water plane and a few islands far off the course.
void BuildSurroundings(engine::World& world, const glm::vec3& centre, float extent);

}  // namespace content::runner
