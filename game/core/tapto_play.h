// The tap-to-play gate: while its panel is shown, every press on the input panel fades the
// panel out (0.2 s, then the panel's object is hidden) and raises the game-started event.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/handle.h"

namespace engine {
class AlphaGroup;
}
class InputPanel;

class TaptoPlay : public engine::Component {
 public:
  engine::Handle<engine::AlphaGroup> panelFade;

  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnPointerDown();
  engine::Handle<InputPanel> panel_;
  engine::SubscriptionId subscription_ = 0;
};
