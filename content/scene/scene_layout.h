// Where things stand in the shipped scene (world units, left-handed, Y up, the camera looking
// along +Z and down at the board), and the physics layers the game's picks use.
#pragma once

#include <glm/vec3.hpp>

namespace content::layout {

// Layers (picks use one each; "Mill" colliders and feet stay on the default layer).
constexpr int kItemLayer = 8, kCellLayer = 9, kShoesLayer = 10, kClothesLayer = 11, kClickerLayer = 12,
              kTrashLayer = 13;

// The board: a 3 x 3 grid on the floor around z = -5 (the plane items are dragged on).
constexpr float kCellSpacing = 1.45f;
constexpr float kBoardZ = -5.0f;
// Cell n: row n / 3 from the back (nearest the runner), column n % 3 from the left.
inline glm::vec3 CellPosition(int n) {
  return {(n % 3 - 1) * kCellSpacing, 0.0f, kBoardZ + (1 - n / 3) * kCellSpacing};
}

constexpr glm::vec3 kCameraPosition{0, 10.8f, -14.2f};
constexpr glm::vec3 kCameraEuler{40, 0, 0};
constexpr glm::vec3 kCameraBoostPosition{0, 9.6f, -12.2f};
constexpr float kCameraFieldOfView = 52;

constexpr glm::vec3 kTreadmill{0, 0, 2.2f};
constexpr float kBeltTop = 0.42f;
constexpr glm::vec3 kTrash{2.75f, 0, -5.3f};
constexpr glm::vec3 kTapLeft{-2.7f, 1.3f, 2.2f}, kTapRight{2.7f, 1.3f, 2.2f};

}  // namespace content::layout
