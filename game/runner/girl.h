// A decorative bob: from its creation the object moves up and down along its local y without
// end, between where it stands and `target` above it (below for a negative target), one way
// in `duration` seconds with the easing `ease`. Reads and changes no game state.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/tween/ease.h"

class Girl : public engine::Component {
 public:
  glm::vec3 firstPos{0};  // the local position at creation
  float duration = 1;
  float target = 0;
  engine::Ease ease = engine::kDefaultEase;

  void OnCreate() override;
};
