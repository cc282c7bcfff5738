/*
 * Completes the player's object at creation. Each companion is looked up before it is added, so
 * one already placed in the scene is kept with its settings.
 */
#include "modules/movement/player/player.h"

#include "engine/core/game_object.h"
#include "modules/movement/player/player_animation_controller.h"
#include "modules/movement/player/player_controller.h"

namespace Main::Scripts::GamePlay::Player {

void Player::OnCreate() {
  if (!Owner().GetComponent<PlayerController>()) Owner().AddComponent<PlayerController>();
  if (!Owner().GetComponent<PlayerAnimationController>()) Owner().AddComponent<PlayerAnimationController>();
}

}  // namespace Main::Scripts::GamePlay::Player
