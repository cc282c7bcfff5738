// The scene's directional light and flat ambient. The light shines along its object's
// forward axis; the renderer uses the first active Light it finds, or its defaults (a soft
// light from the upper left) when the scene has none.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/component.h"

namespace engine {

class Light : public Component {
 public:
  glm::vec3 color{1.0f, 0.97f, 0.92f};
  float intensity = 0.62f;
  // Flat fill so faces turned away from the light stay readable (no black sides).
  glm::vec3 ambient{0.50f, 0.52f, 0.58f};
  // How far the light wraps around a form (0 = hard Lambert, 1 = half the dark side lit):
  // soft shading that flatters low-poly shapes.
  float wrap = 0.5f;
};

}  // namespace engine
