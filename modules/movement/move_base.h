// What every movement component shares: its settings, the sideways and turning limits, a
// forward speed multiplier, the switch that allows movement at all, the last drag value and
// whether a press is held. It listens to InputBase while enabled (press, release, drag, in
// that order). Nothing moves before StartMovement(). Concrete components implement Move()
// and Rotate() and call them from their own frame ticks; the base versions only log.
//
// Multi-direction mode (rotationLimit above 90): the character may run backwards (a drag
// with negative y) and keeps its direction after a release.
#pragma once

#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "modules/movement/input_listener.h"
#include "modules/movement/move_data.h"

class MoveBase : public engine::Component {
 public:
  // Set in the scene.
  MoveData moveData;
  float positionLimit = 4;   // half width of the sideways band, world units
  float rotationLimit = 45;  // largest turn away from straight ahead, degrees

  void StartMovement() { shouldMove = true; }
  void StopMovement() { shouldMove = false; }
  // Stored as given: 1 is normal speed, 2 double, 0 stops forward motion.
  void ChangeSpeed(float percent) { multiplier = percent; }
  bool CanMove() const { return (_isPressed || moveData.constantForward) && shouldMove; }
  float Speed() const { return moveData.verticalMovementSpeed * multiplier; }
  float RotationSpeed() const { return moveData.rotationSpeed; }
  bool IsUsingMultiDirection() const { return rotationLimit > 90; }

  // State, for tools and tests.
  const glm::vec2& Direction() const { return direction; }
  bool IsPressed() const { return _isPressed; }
  bool ShouldMoveNow() const { return shouldMove; }
  float Multiplier() const { return multiplier; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  virtual void Move();
  virtual void Rotate();
  float GetVerticalSign() const;

  float multiplier = 1;
  bool shouldMove = false;
  glm::vec2 direction{0};

 private:
  void OnPressed() { _isPressed = true; }
  void OnReleased();
  void OnDrag(glm::vec2 v) { direction = v; }
  // Setters kept for scene bindings; nothing in the template calls them.
  void ShouldMove(bool state) { shouldMove = state; }
  void UpdateDirection(glm::vec2 v) { direction = v; }
  void ShouldPress(bool state) { _isPressed = state; }

  bool _isPressed = false;
  InputListener _input;
};
