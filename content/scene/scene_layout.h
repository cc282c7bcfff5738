// Where things stand in the shipped scene (world units, left-handed, Y up, the camera looking
// along +Z and down at the board), and the physics layers the game's picks use.
#pragma once

#include <glm/vec3.hpp>

namespace content::layout {

// Layers (picks use one each; "Mill" colliders and feet stay on the default layer).
constexpr int kItemLayer = 8, kCellLayer = 9, kShoesLayer = 10, kClothesLayer = 11, kClickerLayer = 12,
              kTrashLayer = 13;

// The board: a 3 x 3 grid on the floor around z = -5 (the plane items are dragged on).
constexpr float kCellSpacing = 1.36f;
constexpr float kBoardZ = -5.0f;
// Items stand on the cell tiles' tops.
constexpr float kItemFloor = 0.07f;
// Cell n: row n / 3 from the back (nearest the runner), column n % 3 from the left.
inline glm::vec3 CellPosition(int n) {
  return {(n % 3 - 1) * kCellSpacing, kItemFloor, kBoardZ + (1 - n / 3) * kCellSpacing};
}

constexpr glm::vec3 kCameraPosition{0, 8.0f, -13.5f};
constexpr glm::vec3 kCameraEuler{38, 0, 0};
constexpr glm::vec3 kCameraBoostPosition{0, 7.4f, -12.3f};
constexpr float kCameraFieldOfView = 52;

constexpr glm::vec3 kTreadmill{0, 0, 0.6f};
constexpr glm::vec3 kTrash{2.25f, 0, -2.5f};
constexpr glm::vec3 kTapLeft{-2.6f, 1.3f, 0.6f}, kTapRight{2.6f, 1.3f, 0.6f};

}  // namespace content::layout
