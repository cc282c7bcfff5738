// The game plays in portrait only. While the screen is wider than tall, `card` (a full-screen
// "turn your phone" panel over everything, which also takes every touch) is shown and the game
// is paused (time scale 0); turning back hides the card and restores the time scale it had.
#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"

class OrientationGate : public engine::Component {
 public:
  engine::Handle<engine::GameObject> card;

  // Whether the gate holds the game paused now.
  bool Holding() const { return holding_; }

  void OnFirstFrame() override { Check(); }
  void OnTick() override { Check(); }
  void OnDestroy() override;

 private:
  void Check();
  bool holding_ = false;
  float pausedScale_ = 1;
};
