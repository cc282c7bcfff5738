// The runner sample's chase camera: stays behind and above its target, turned with the
// target's heading (yaw only, so ramps do not tip the view), eased towards that place, and
// looks a little ahead of the target. It keeps the horizontal field of view, so the whole
// width of the road stays in view on tall and less tall phones alike (the camera's vertical
// field of view follows the screen's aspect ratio).
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"

namespace content {

class RunnerCamera : public engine::Component {
 public:
  engine::Handle<engine::Transform> target;
  glm::vec3 offset{0, 7, -10.5f};  // in the target's heading frame
  float lookAhead = 8;
  float horizontalFieldOfView = 38;  // degrees
  float lookHeight = 0.8f;
  float follow = 8;  // per second; higher follows more tightly

  // Puts the camera at its place at once (scene start, no easing from the origin).
  void Snap();
  void OnLateTick() override;

 private:
  glm::vec3 Desired(glm::vec3& lookAt) const;
  void FitFieldOfView();
};

}  // namespace content
