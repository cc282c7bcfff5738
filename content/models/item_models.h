// The board items' models, one per item level (0..15): clothes 0-6 and shoes 7-13 along the
// rarity ramp, 14 the energy drink, 15 the oil can. Each mesh is about 1 unit across, stands
// on y = 0 centred on the origin, faces the camera (-Z), and is built once and shared.
// A visual adds a contact shadow and a round badge with the tier within its kind (1-7; "+"
// on the energy drink, "!" on the oil can).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/mesh.h"

namespace content {

inline constexpr int kItemLevelCount = 16;

// The shared mesh of `level`. Throws engine::EngineError for a level outside 0..15.
std::shared_ptr<engine::Mesh> ItemMesh(int level);
// The badge disc (a coin in the tier's colour with a light rim) of `level`, shared.
std::shared_ptr<engine::Mesh> ItemBadgeMesh(int level);
// The badge's text: the tier within the kind, "1".."7"; "+" for 14, "!" for 15.
std::string ItemBadgeText(int level);
// The badge colour: the rarity ramp by tier; electric blue for 14, warning red for 15.
glm::vec4 ItemBadgeColor(int level);

// The layers of an item visual's parts: the model and its badge pick the item on `model`;
// the wider "Reach" box on a layer of its own, tried where no model is under the finger.
struct ItemVisualLayers {
  int model = 0;
  int reach = 0;
};

// A child of `parent` (named "Item00".."Item15", on layers.model) at unit local scale that
// shows `level`: a MeshRenderer with the item mesh and a MeshCollider of the same triangles
// (the exact pick shape) on the object itself, a child "Reach" (on layers.reach) with a
// trigger BoxCollider around the model (at least 0.9 wide for a fingertip, as deep and tall
// as the model), and children "Shadow" (contact shadow), "Badge" (disc on layers.model, with a
// MeshCollider of its own: it picks its item where it is drawn) with "Badge/Digit" (a
// camera-facing WorldText), and for 14 a "Glow". Active when made.
// Throws engine::EngineError for a level outside 0..15.
engine::GameObject& BuildItemVisual(engine::World& world, int level, engine::Transform* parent,
                                    const ItemVisualLayers& layers = {});
// All 16 visuals as children of `parent`, index = level, every one hidden (the game shows
// one). Each is the named object on its layer with a LazyModel: its parts (as above) are
// made when it is first shown, so a board pays only for the levels it shows.
std::vector<engine::GameObject*> BuildItemVisuals(engine::World& world, engine::Transform* parent,
                                                  const ItemVisualLayers& layers = {});

}  // namespace content
