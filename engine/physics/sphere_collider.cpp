/*
 * Keeps a world-space copy of the sphere in world_, stored as a point with a radius.
 * UpdateWorldShape rebuilds it from the local centre and radius, while RaycastWorld and Convex
 * only read it, so they see a move or an edit once UpdateWorldShape has run again.
 */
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
  // Compares squared column lengths so that one square root is enough. Axis scales of 1, 2 and 3
  // give 3, so a radius of 0.5 becomes 1.5.
  const float scale = std::sqrt(std::max({glm::dot(glm::vec3(m[0]), glm::vec3(m[0])),
                                          glm::dot(glm::vec3(m[1]), glm::vec3(m[1])),
                                          glm::dot(glm::vec3(m[2]), glm::vec3(m[2]))}));
  // Written in place: this runs for every moved sphere in every physics step.
  world_.kind = ConvexShape::Kind::Point;
  world_.p[0] = glm::vec3(m[0]) * center_.x + glm::vec3(m[1]) * center_.y + glm::vec3(m[2]) * center_.z +
                glm::vec3(m[3]);
  world_.radius = radius_ * scale;
  return Aabb::FromCenterExtents(world_.p[0], glm::vec3(world_.radius));
}

bool SphereCollider::RaycastWorld(const glm::vec3& origin, const glm::vec3& dir, float maxDistance,
                                  RaycastHit& hit) const {
  ShapeRaycast::Hit h;
  if (!ShapeRaycast::Sphere(origin, dir, maxDistance, world_.p[0], world_.radius, h)) return false;
  // Only the geometric fields are filled; collider and object keep the caller's values.
  hit.distance = h.distance;
  hit.point = origin + dir * h.distance;
  hit.normal = h.normal;
  return true;
}

}  // namespace engine
