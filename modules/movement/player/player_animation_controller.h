// The player's animation hook: holds the model's animation controller for a game that
// drives it; every handler is empty in the template.
#pragma once

#include "engine/anim/animation_controller.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace Main::Scripts::GamePlay::Player {

class PlayerAnimationController : public engine::Component {
 public:
  engine::Handle<engine::AnimationController> playerAnimator;  // set in the scene

  void OnStart() {}
  void OnWin() {}
  void OnLose() {}
  void OnFirstFrame() override {}
  void OnEnable() override {}
  void OnDisable() override {}
};

}  // namespace Main::Scripts::GamePlay::Player
