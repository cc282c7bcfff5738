// The set around the board and the runner: the trash bin with its hinged lid, the raised
// board platform and its nine cell tiles, the drop-area markers on the runner, the room
// (floor and back wall with a cream-to-sky gradient) and small props (plants, training
// cones, posters, dumbbells) in colour variants, with four room themes that make the level
// templates look different. Every builder makes a child of `parent` at unit local scale,
// standing on y = 0 and facing the camera (-Z) unless it says otherwise.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace content {

struct TrashBinModel {
  engine::GameObject* root = nullptr;  // "TrashBin", about 0.9 across and 1 tall
  // "Lid": its origin is the hinge along the back top edge; a positive turn about its local
  // X lifts the front (about 100 degrees is wide open).
  engine::GameObject* lid = nullptr;
};
TrashBinModel BuildTrashBin(engine::World& world, engine::Transform* parent);

// The board: a raised rounded slab `size` (X, Z) whose top is at y = 0, with a darker lip.
engine::GameObject& BuildBoardPlatform(engine::World& world, engine::Transform* parent, const glm::vec2& size);
// A cell tile, a light rounded square of side `side` lying on y = 0 with its top at
// kCellTileTop (stand the items there); `index` 0..8 alternates two tones like a board.
inline constexpr float kCellTileTop = 0.07f;
engine::GameObject& BuildCellTile(engine::World& world, engine::Transform* parent, int index, float side = 1.3f);

// Subtle markers of where the runner takes shoes (a soft ring on the belt round the feet)
// and clothes (a soft halo behind the chest, facing -Z). Radius in world units.
enum class DropAreaKind { Shoes, Clothes };
engine::GameObject& BuildDropAreaMarker(engine::World& world, engine::Transform* parent, DropAreaKind kind,
                                        float radius = 0.7f);

// The look of a room. Index 0 "Tutorial", 1 "Park", 2 "Gym", 3 "Beach".
struct RoomTheme {
  const char* name;
  glm::vec4 floorA, floorB;     // the floor's two checker tones
  glm::vec4 wallBottom, wallTop;  // the back wall's gradient
  glm::vec4 trim;               // skirting board and window frame
  glm::vec4 accent;             // prop colour
  int variant;                  // which plant, cone and poster variants the room uses
};
inline constexpr int kRoomThemeCount = 4;
// Throws engine::EngineError for an index outside 0..3.
RoomTheme LevelRoomTheme(int index);

// Where the room's walls are, in the decor root's frame (floor on y = 0, the camera looking
// towards +Z).
struct RoomLayout {
  float width = 26;        // floor along X, centred
  float frontZ = -15;      // floor from here ...
  float backZ = 6.5f;      // ... to the back wall, which stands here
  float wallHeight = 9;
};

// Floor and back wall ("Floor", "Wall", "Skirting", "Window") in the theme's colours.
engine::GameObject& BuildRoomBackdrop(engine::World& world, engine::Transform* parent, const RoomTheme& theme,
                                      const RoomLayout& layout = {});
// Props, each about 1-2 units tall; `variant` 0..2 (taken modulo 3) picks shape and colours.
engine::GameObject& BuildPlant(engine::World& world, engine::Transform* parent, int variant);
engine::GameObject& BuildTrafficCone(engine::World& world, engine::Transform* parent, int variant);
// A framed poster about 1.6 x 2 facing -Z, its bottom edge on y = 0 (hang it on the wall).
engine::GameObject& BuildPoster(engine::World& world, engine::Transform* parent, int variant);
engine::GameObject& BuildDumbbells(engine::World& world, engine::Transform* parent, int variant);
// A whole room for a level template: the backdrop and props placed by the theme along the
// back wall and the sides, clear of the board and the treadmill in the middle ("Decor").
engine::GameObject& BuildLevelDecor(engine::World& world, engine::Transform* parent, int themeIndex,
                                    const RoomLayout& layout = {});

}  // namespace content
