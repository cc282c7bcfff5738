// The rooms' moving decor: a balloon tied to a weight that bobs (Girl) and a coin sign on a
// post whose coin spins and swells (Rotator). Builders make a child of `parent` standing on
// y = 0, facing the camera (-Z); the moving part carries the component with its values set.
#pragma once

#include <glm/vec4.hpp>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace content {

// A balloon of `color` about 2.2 units tall; its "Balloon" child (bobbing) holds the ball and
// string above a small weight on the floor.
engine::GameObject& BuildBobbingBalloon(engine::World& world, engine::Transform* parent, const glm::vec4& color);
// A gold "$" coin on a post about 2.3 units tall; its "Coin" child spins about its upright
// axis and swells gently (the coin object's scale is 3, its mesh made a third of its size).
engine::GameObject& BuildSpinningCoinSign(engine::World& world, engine::Transform* parent);

// Places a few of them in a level room, clear of the board, treadmill and posters; `themeIndex`
// as for the room themes (0..3).
void PlaceAmbientProps(engine::World& world, engine::Transform* decor, int themeIndex);

}  // namespace content
