// Where things stand in the shipped scene (world units, left-handed, Y up, the camera looking
// along +Z and down at the board), and the physics layers the game's picks use.
#pragma once

#include <glm/vec3.hpp>

namespace content::layout {

// Layers (picks use one each; "Mill" colliders and feet stay on the default layer).
constexpr int kItemLayer = 8, kCellLayer = 9, kShoesLayer = 10, kClothesLayer = 11, kClickerLayer = 12,
              kTrashLayer = 13, kItemReachLayer = 14;

// The board: a 3 x 3 grid on the floor around z = -5 (the plane items are dragged on).
constexpr float kCellSpacing = 1.36f;
constexpr float kBoardZ = -5.0f;
// Items stand on the cell tiles' tops.
constexpr float kItemFloor = 0.07f;
// Cell n: row n / 3 from the back (nearest the runner), column n % 3 from the left.
inline glm::vec3 CellPosition(int n) {
  return {(n % 3 - 1) * kCellSpacing, kItemFloor, kBoardZ + (1 - n / 3) * kCellSpacing};
}

// Framed for 9:16: the runner's head just under the HUD, the board's front edge just over the
// shop, the board's width filling the screen's; narrower screens open the field of view to
// keep that width (taller screens then show more above and below).
constexpr glm::vec3 kCameraPosition{0, 10.5f, -16.5f};
constexpr glm::vec3 kCameraEuler{38, 0, 0};
constexpr glm::vec3 kCameraBoostPosition{0, 9.8f, -15.3f};
constexpr float kCameraFieldOfView = 36;
constexpr float kCameraReferenceAspect = 9.0f / 16;
// A held item never goes farther from the camera than just in front of the runner.
constexpr float kDragMaxDistance = 18.5f;

constexpr glm::vec3 kTreadmill{0, 0, 0.6f};
// The runner's drop areas (heights above the floor; the runner stands on the belt at 0.32,
// knees near 0.8, hands down to about 0.9, hips near 1.2, head top near 2.4): shoes from the belt to the knee (the
// shins and shoes also carry boxes of their own that follow the stride),
// clothes from there to above the head; as wide as the stride and the arm swing, thin.
constexpr float kShoesAreaBottom = 0.2f, kShoesAreaTop = 0.85f, kClothesAreaTop = 2.5f;
constexpr float kRunnerAreaWidth = 1.5f, kRunnerAreaDepth = 0.2f;
constexpr glm::vec3 kTrash{2.25f, 0, -2.5f};
constexpr glm::vec3 kTapLeft{-2.6f, 1.3f, 0.6f}, kTapRight{2.6f, 1.3f, 0.6f};

}  // namespace content::layout
