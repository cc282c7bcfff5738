// The seven shoe tiers as meshes, shared by the board items (a pair on display) and the
// runner's feet (one shoe per foot): 0 socks, 1 flip-flops, 2 canvas shoes, 3 sneakers,
// 4 running shoes with stripes, 5 spiked racers, 6 golden winged shoes. Each adds a feature,
// coloured along the rarity ramp.
#pragma once

#include <glm/vec4.hpp>

#include "engine/render/mesh.h"

namespace content {

class ShoeModels {
 public:
  static constexpr int kTiers = 7;
  // Size of one shoe before any scaling: kLength along Z, sole on y = 0.
  static constexpr float kLength = 0.5f;
  static constexpr float kWidth = 0.25f;
  // Where the ankle sits in a shoe (the runner's foot joint): above the heel.
  static constexpr float kAnkleHeight = 0.17f;
  static constexpr float kAnkleZ = -0.12f;

  static glm::vec4 Color(int tier);

  // One (left or right, they are symmetric) shoe of `tier` (0..6, clamped): toe towards +Z,
  // centred on X and Z, sole on y = 0. `worn` shapes it for the runner's foot: the bare foot
  // where the shoe leaves it visible (the flip-flops), a short sock leg.
  static engine::Mesh Shoe(int tier, bool worn = false);
  // The board item: a pair turned to show their sides, fitted to 1 unit.
  static engine::Mesh Item(int tier);
};

}  // namespace content
