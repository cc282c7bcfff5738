// The seven clothes tiers as meshes: the torso piece and the sleeves, shared by the board
// items (a whole shirt on display, front towards -Z) and the runner (the same torso turned to
// its front, sleeves on its arms). Tier 0 plain tee, 1 striped tee, 2 polo with collar,
// 3 hoodie, 4 zip jacket, 5 tracksuit top with stars, 6 golden champion jersey; each adds a
// feature, coloured along the rarity ramp.
#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/mesh.h"

namespace content {

class ClothesModels {
 public:
  static constexpr int kTiers = 7;

  // The body colour of `tier` (0..6, clamped).
  static glm::vec4 Color(int tier);
  // Hoodie, zip jacket and tracksuit top cover the forearms too.
  static bool HasLongSleeves(int tier);

  // The torso piece of `size` (width, height, depth): hem on y = 0, centred on X and Z, front
  // towards -Z, neck opening on top. Tier clamped to 0..6.
  static engine::Mesh Torso(int tier, const glm::vec3& size);
  // A sleeve hanging from the shoulder pivot at the origin down -Y over an arm of
  // `armRadius`: the short sleeve, or the upper half of a long one (`upperLength` long).
  // `side` is -1 for the left arm (outer face towards -X) or +1 for the right.
  static engine::Mesh UpperSleeve(int tier, float side, float armRadius, float upperLength);
  // The forearm half of a long sleeve, from the elbow at the origin down -Y, with its cuff;
  // an empty mesh for short-sleeved tiers.
  static engine::Mesh ForeSleeve(int tier, float side, float armRadius, float foreLength);

  // The board item: torso and sleeves as a shirt on display, fitted to 1 unit.
  static engine::Mesh Item(int tier);
};

}  // namespace content
