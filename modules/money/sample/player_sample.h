// A sample of the money module: from its first frame on, it earns or loses a random amount
// (-250 to 250) every 0.5 to 2 seconds with a floating amount that starts at its own world
// position.
#pragma once

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace MoneySystem::Scripts::Sample {

class PlayerSample : public engine::Component {
 public:
  // Scene: whether the floating amount's point is converted into the canvas through the
  // camera (a canvas point) rather than without one.
  bool isScreenSpace = false;

  void OnFirstFrame() override;

 private:
  engine::Routine Action();
};

}  // namespace MoneySystem::Scripts::Sample
