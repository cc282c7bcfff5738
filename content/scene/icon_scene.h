// The game's icon as a scene: the golden winged shoes (the best shoes on the board) standing
// in front of a round blue badge with a navy rim, seen by an orthographic camera that frames
// the badge edge to edge. Everything outside the badge is left transparent (the camera
// clears to alpha 0), so the picture needs a drawing surface with an alpha channel.
#pragma once

#include "engine/core/world.h"

namespace content {

class IconScene {
 public:
  // The badge's radius as a share of half the picture's width: a thin transparent margin
  // keeps the rim whole after the picture is scaled down.
  static constexpr float kBadgeFill = 0.96f;

  // Builds the icon scene into `world` (a camera, a light, the badge and the shoes).
  static void Build(engine::World& world);
};

}  // namespace content
