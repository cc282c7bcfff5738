/*
 * Finds the world point where the camera ray through a screen position meets a plane. The `z`
 * overload passes a plane facing along Z to the general one.
 */
#include "game/board/camera_extensions.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/physics/camera.h"

glm::vec3 CameraExtensions::GetWorldPositionOnPlane(const engine::Camera& camera, const glm::vec2& screenPosition,
                                                    float z) {
  return GetWorldPositionOnPlane(camera, screenPosition, glm::vec3(0, 0, 1), glm::vec3(0, 0, z));
}

glm::vec3 CameraExtensions::GetWorldPositionOnPlane(const engine::Camera& camera, const glm::vec2& screenPosition,
                                                    const glm::vec3& inNormal, const glm::vec3& inPoint) {
  const engine::Ray ray = camera.ScreenPointToRay(screenPosition);
  const glm::vec3 normal = glm::normalize(inNormal);
  const glm::vec3 direction = glm::normalize(ray.direction);
  const float facing = glm::dot(direction, normal);
  // A plane's raycast: distance along the ray, 0 when the ray runs parallel to the plane.
  float distance = 0;
  // An origin at z = -10 looking along +Z at the plane z = 0 gives 10 / 1 = 10. A plane behind the
  // origin gives a negative distance; a parallel ray yields its own origin.
  if (std::abs(facing) > 1e-6f) distance = glm::dot(inPoint - ray.origin, normal) / facing;
  return ray.origin + direction * distance;
}
