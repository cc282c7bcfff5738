// The game plays in portrait only. While the screen is wider than tall, `card` (a full-screen
// "turn your phone" panel over everything, which also takes every touch) is shown and the game
// is paused (time scale 0); turning back hides the card and restores the time scale it had.
#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"

namespace engine {
class Canvas;
}

class OrientationGate : public engine::Component {
 public:
  engine::Handle<engine::GameObject> card;
  // The card's words and icon, and the canvas they are on: while the card shows, `content` is
  // scaled so it is `contentScale` times its design size at a canvas sized by the screen's
  // height, whatever scale the canvas kept from the orientation it was created in.
  engine::Handle<engine::GameObject> content;
  engine::Handle<engine::Canvas> canvas;
  float contentScale = 2.5f;

  // Whether the gate holds the game paused now.
  bool Holding() const { return holding_; }

  void OnFirstFrame() override { Check(); }
  void OnTick() override { Check(); }
  void OnLateTick() override;
  void OnDestroy() override;

 private:
  void Check();
  bool holding_ = false;
  float pausedScale_ = 1;
};
