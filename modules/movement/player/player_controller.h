// The player's controller: starts and stops the movement component on its object at the
// level's start, win and lose moments (called by the level flow of the game that uses the
// template; nothing in the template calls them), follows the input notifications, and pays
// one unit of money into the money module every frame, with the flying amount, from the
// first frame on, whether or not a level has started.
#pragma once

#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "modules/movement/input_listener.h"
#include "modules/movement/move_base.h"

namespace Main::Scripts::GamePlay::Player {

class PlayerController : public engine::Component {
 public:
  // Start lets the movement move; win and lose stop it. Without a movement component each
  // writes the warning "You did not implement FiberMove!" and changes nothing.
  void OnStart();
  void OnWin();
  void OnLose();
  void ShouldPress(bool state) { _isPressed = state; }
  bool IsPressed() const { return _isPressed; }

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnFirstFrame() override {}
  void OnTick() override;

 private:
  void OnPressed() { _isPressed = true; }
  void OnReleased() { _isPressed = false; }
  void OnDrag(glm::vec2) {}

  engine::Handle<MoveBase> _movementBase;
  bool _isPressed = false;
  InputListener _input;
};

}  // namespace Main::Scripts::GamePlay::Player
