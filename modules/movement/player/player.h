// The player of a level built with the movement template: one object with this, a
// PlayerController, a PlayerAnimationController (both added at creation when missing) and one
// movement component. Its own handlers are empty in the template.
#pragma once

#include "engine/core/component.h"

namespace Main::Scripts::GamePlay::Player {

class Player : public engine::Component {
 public:
  void OnStart() {}
  void OnWin() {}
  void OnLose() {}

  void OnCreate() override;
  void OnFirstFrame() override {}
  void OnEnable() override {}
  void OnDisable() override {}
};

}  // namespace Main::Scripts::GamePlay::Player
