// A coin on the runner sample's road: it spins, and when the rider comes within
// `collectRadius` it pays `value` into the money counter (with its floating amount from the
// coin's place), chimes, and is gone.
#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"
#include "modules/money/managers/money_manager.h"

namespace content {

class RunnerCoin : public engine::Component {
 public:
  engine::Handle<engine::Transform> rider;
  engine::Handle<MoneySystem::Scripts::Managers::MoneyManager> money;
  engine::Handle<engine::GameObject> pickupSound;  // sounds while shown; optional
  float value = 10;
  float collectRadius = 1.1f;
  float spinSpeed = 180;  // degrees per second

  void OnTick() override;
};

}  // namespace content
