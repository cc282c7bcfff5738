/*
 * Turns input events into the press state and drag direction that derived components read on their
 * ticks.
 */
#include "modules/movement/move_base.h"

#include "engine/core/log.h"

void MoveBase::OnEnable() {
  _input.Subscribe([this] { OnPressed(); }, [this] { OnReleased(); }, [this](glm::vec2 v) { OnDrag(v); });
}

void MoveBase::OnDisable() { _input.Unsubscribe(); }

void MoveBase::Move() { engine::Log::Info("Base Movement"); }

void MoveBase::Rotate() { engine::Log::Info("Base Rotation"); }

// Outside multi-direction mode a backward drag still gives +1, so the character keeps running
// forward.
float MoveBase::GetVerticalSign() const {
  if (!IsUsingMultiDirection()) return 1;
  return direction.y >= 0 ? 1.0f : -1.0f;
}

void MoveBase::OnReleased() {
  _isPressed = false;
  if (!IsUsingMultiDirection()) direction = glm::vec2(0);
}
