// The three subscriptions one listener of InputBase holds: made in the order press, release,
// drag when its component is enabled, dropped when it is disabled. Used by the movement
// components and the player controller.
#pragma once

#include <functional>

#include <glm/vec2.hpp>

#include "engine/core/event.h"
#include "modules/movement/input_base.h"

class InputListener {
 public:
  void Subscribe(std::function<void()> pressed, std::function<void()> released,
                 std::function<void(glm::vec2)> drag);
  void Unsubscribe();
  bool IsSubscribed() const { return subscribed_; }

 private:
  engine::SubscriptionId pressed_ = 0, released_ = 0, drag_ = 0;
  bool subscribed_ = false;
};
