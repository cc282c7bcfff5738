// The runner sample's level flow, the part a game built on the movement template adds: the
// first press starts the player (PlayerController::OnStart); reaching the end of the last
// path of the course wins (OnWin) and shows the finish panel with the money earned on the
// run; a press on the finish panel, once it has been up for a moment, runs the course again
// (a reload of the scene, which builds a new course). The finish also bursts confetti and
// chimes when the scene gives them.
#pragma once

#include "engine/anim/animation_controller.h"
#include "engine/anim/particle_effect.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/path/path_component.h"
#include "engine/ui/text_label.h"
#include "modules/money/managers/money_manager.h"
#include "modules/movement/path_follower.h"
#include "modules/movement/player/player_controller.h"

namespace content {

class RunnerLevel : public engine::Component {
 public:
  enum class State { Waiting, Running, Finished };

  engine::Handle<Main::Scripts::GamePlay::Player::PlayerController> player;
  engine::Handle<PathFollower> follower;
  engine::Handle<engine::PathComponent> lastPath;  // the course's final path
  engine::Handle<engine::GameObject> startPanel;
  engine::Handle<engine::GameObject> finishPanel;
  engine::Handle<engine::TextLabel> earnedText;
  engine::Handle<MoneySystem::Scripts::Managers::MoneyManager> money;
  // Optional: confetti and a chime (an object that sounds while shown) at the finish.
  engine::Handle<engine::ParticleEffect> finishEffect;
  engine::Handle<engine::GameObject> finishSound;
  // Optional: the runner's animation, eased down to a jog on the spot at the finish.
  engine::Handle<engine::AnimationController> runnerAnimator;
  float restartDelay = 1.0f;  // seconds the finish panel stays before a press restarts

  State GetState() const { return state_; }
  // Paths followed so far, in order (each change of the follower's path counts once).
  int PathChanges() const { return pathChanges_; }

  void OnTick() override;

 private:
  static bool PressedThisFrame();

  State state_ = State::Waiting;
  float moneyAtStart_ = 0;
  double finishedAt_ = 0;
  int pathChanges_ = 0;
  const engine::PathComponent* lastSeen_ = nullptr;
};

}  // namespace content
