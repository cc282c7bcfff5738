// Moves the camera in for a boost and back to where it started.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/tween/ease.h"

class FollowCamera : public engine::Component {
 public:
  glm::vec3 targetPosition{0};
  float moveTime = 0.5f;
  engine::Ease easeType = engine::Ease::OutQuad;
  glm::vec3 firstPosition{0};

  // Completes every running tween of the camera, then moves it to targetPosition.
  void SetCameraPosition();
  // Moves back to firstPosition; kills nothing (a shake may still run beside it).
  void BackPosition();

  void OnCreate() override;
};
