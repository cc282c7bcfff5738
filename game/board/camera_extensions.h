// Pointer-to-plane helpers: where a camera's ray through a screen point meets a plane.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {
class Camera;
}

class CameraExtensions {
 public:
  // The plane z = `z` (normal +Z). The intersection's success is not checked: a plane behind
  // the camera gives a point behind it, a parallel ray gives the ray's origin.
  static glm::vec3 GetWorldPositionOnPlane(const engine::Camera& camera, const glm::vec2& screenPosition, float z);
  static glm::vec3 GetWorldPositionOnPlane(const engine::Camera& camera, const glm::vec2& screenPosition,
                                           const glm::vec3& inNormal, const glm::vec3& inPoint);
};
