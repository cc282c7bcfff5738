#include "engine/physics/box_collider.h"

#include <glm/geometric.hpp>

#include "engine/physics/shape_raycast.h"

namespace engine {

void BoxCollider::SetCenter(const glm::vec3& center) {
  center_ = center;
  ShapeChanged();
}

void BoxCollider::SetSize(const glm::vec3& size) {
  size_ = glm::abs(size);
  ShapeChanged();
}

Aabb BoxCollider::UpdateWorldShape(const glm::mat4& m) {
  glm::vec3 axes[3];
  glm::vec3 half;
  for (int i = 0; i < 3; ++i) {
    const glm::vec3 column(m[i]);
    const float len = glm::length(column);
    axes[i] = len > 0 ? column / len : glm::vec3(i == 0, i == 1, i == 2);
    half[i] = size_[i] * 0.5f * len;
  }
  world_ = ConvexShape::Box(glm::vec3(m * glm::vec4(center_, 1)), axes, half);
  return world_.Bounds();
}

bool BoxCollider::RaycastWorld(const glm::vec3& origin, const glm::vec3& dir, float maxDistance,
                               RaycastHit& hit) const {
  ShapeRaycast::Hit h;
  if (!ShapeRaycast::Box(origin, dir, maxDistance, world_, h)) return false;
  hit.distance = h.distance;
  hit.point = origin + dir * h.distance;
  hit.normal = h.normal;
  return true;
}

}  // namespace engine
