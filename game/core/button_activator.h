// Makes a button interactable while the player can pay its cost (gold >= cost).
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Button;
}

class ButtonActivator : public engine::Component {
 public:
  engine::Handle<engine::Button> mButton;
  int currentCost = 0;
  int mCost = 0;

  void OnTick() override;
};
