/*
 * Keeps the subscription ids of one listener so that its handlers can be removed later.
 */
#include "modules/movement/input_listener.h"

void InputListener::Subscribe(std::function<void()> pressed, std::function<void()> released,
                              std::function<void(glm::vec2)> drag) {
  // A second call keeps the first handlers; overwriting the ids would leave the old subscriptions
  // with nothing to remove them by.
  if (subscribed_) return;
  pressed_ = InputBase::OnInputPressed.Subscribe(std::move(pressed));
  released_ = InputBase::OnInputReleased.Subscribe(std::move(released));
  drag_ = InputBase::OnInputDrag.Subscribe(std::move(drag));
  subscribed_ = true;
}

void InputListener::Unsubscribe() {
  if (!subscribed_) return;
  InputBase::OnInputPressed.Unsubscribe(pressed_);
  InputBase::OnInputReleased.Unsubscribe(released_);
  InputBase::OnInputDrag.Unsubscribe(drag_);
  subscribed_ = false;
}
