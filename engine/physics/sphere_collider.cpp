#include "engine/physics/sphere_collider.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/physics/shape_raycast.h"

namespace engine {

void SphereCollider::SetCenter(const glm::vec3& center) {
  center_ = center;
  ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
  radius_ = std::abs(radius);
  ShapeChanged();
}

Aabb SphereCollider::UpdateWorldShape(const glm::mat4& m) {
  const float scale =
      std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
  world_ = ConvexShape::Sphere(glm::vec3(m * glm::vec4(center_, 1)), radius_ * scale);
  return world_.Bounds();
}

bool SphereCollider::RaycastWorld(const glm::vec3& origin, const glm::vec3& dir, float maxDistance,
                                  RaycastHit& hit) const {
  ShapeRaycast::Hit h;
  if (!ShapeRaycast::Sphere(origin, dir, maxDistance, world_.p[0], world_.radius, h)) return false;
  hit.distance = h.distance;
  hit.point = origin + dir * h.distance;
  hit.normal = h.normal;
  return true;
}

}  // namespace engine
