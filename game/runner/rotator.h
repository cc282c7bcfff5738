// A decorative spin and swell: every frame adds `angleSpeed` (degrees about the local x, y
// and z axes) to the object's local Euler angles, so the turning speed follows the frame
// rate; from its first frame the object swells from its scene scale to a uniform 3.4 and
// back without end (1.5 s each way, back-in easing). Give it a scene scale near 3.4 for a
// gentle swell. Reads and changes no game state.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/component.h"

class Rotator : public engine::Component {
 public:
  static constexpr float kSwellScale = 3.4f;
  static constexpr float kSwellSeconds = 1.5f;

  glm::vec3 angleSpeed{0};

  void OnFirstFrame() override;
  void OnTick() override;
};
