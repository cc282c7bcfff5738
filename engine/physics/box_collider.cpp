/*
 * Turns a local centre and size plus a transform into a world-space oriented box, cached in
 * world_, which raycasts then read; UpdateWorldShape() therefore has to run before RaycastWorld().
 */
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
  // Written in place: this runs for every moved box in every physics step.
  world_.kind = ConvexShape::Kind::Box;
  world_.radius = 0;
  glm::vec3 extents(0);
  for (int i = 0; i < 3; ++i) {
    const glm::vec3 column(m[i]);
    const float len = glm::length(column);
    // A column scaled to zero has no direction, so the plain axis replaces it and avoids a
    // division by zero.
    world_.axis[i] = len > 0 ? column / len : glm::vec3(i == 0, i == 1, i == 2);
    world_.half[i] = size_[i] * 0.5f * len;
    // Summing absolute columns bounds every corner: a unit cube turned 45 degrees about Y reaches
    // 0.354 + 0.354 = 0.707 along x.
    extents += glm::abs(column) * (size_[i] * 0.5f);
  }
  world_.p[0] = glm::vec3(m[0]) * center_.x + glm::vec3(m[1]) * center_.y + glm::vec3(m[2]) * center_.z +
                glm::vec3(m[3]);
  return Aabb::FromCenterExtents(world_.p[0], extents);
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
