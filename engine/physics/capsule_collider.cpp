/*
 * Keeps a capsule in local dimensions and turns it into a world-space segment with a radius.
 * Setters store a value and report the change; the world shape itself is rebuilt when
 * UpdateWorldShape runs with the current matrix, and the ray test reads that result, so an update
 * must come first.
 */
#include "engine/physics/capsule_collider.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/engine_error.h"
#include "engine/physics/shape_raycast.h"

namespace engine {

void CapsuleCollider::SetCenter(const glm::vec3& center) {
  center_ = center;
  ShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
  radius_ = std::abs(radius);
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  height_ = std::abs(height);
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
  if (axis < 0 || axis > 2) throw EngineError("capsule direction " + std::to_string(axis) + " outside 0..2");
  direction_ = axis;
  ShapeChanged();
}

ConvexShape CapsuleCollider::WorldCapsule(const glm::mat4& m, const glm::vec3& center, float radius, float height,
                                          int direction) {
  const glm::vec3 axisColumn(m[direction]);
  const float axisScale = glm::length(axisColumn);
  // The cross-section stays round, so under uneven scale the larger of the two side scales sets
  // the radius.
  const float side = std::max(glm::length(glm::vec3(m[(direction + 1) % 3])),
                              glm::length(glm::vec3(m[(direction + 2) % 3])));
  const float r = radius * side;
  // The caps take r from both ends of the scaled height: with radius 0.5, height 2 and uniform
  // scale 2, r is 1 and halfSegment 2 - 1 = 1, a total length of 4.
  const float halfSegment = std::max(0.0f, height * 0.5f * axisScale - r);
  const glm::vec3 axis = axisScale > 0 ? axisColumn / axisScale : glm::vec3(0, 1, 0);
  const glm::vec3 c(m * glm::vec4(center, 1));
  return ConvexShape::Capsule(c - axis * halfSegment, c + axis * halfSegment, r);
}

Aabb CapsuleCollider::UpdateWorldShape(const glm::mat4& m) {
  world_ = WorldCapsule(m, center_, radius_, height_, direction_);
  return world_.Bounds();
}

bool CapsuleCollider::RaycastWorld(const glm::vec3& origin, const glm::vec3& dir, float maxDistance,
                                   RaycastHit& hit) const {
  ShapeRaycast::Hit h;
  if (!ShapeRaycast::Capsule(origin, dir, maxDistance, world_.p[0], world_.p[1], world_.radius, h)) return false;
  hit.distance = h.distance;
  hit.point = origin + dir * h.distance;
  hit.normal = h.normal;
  return true;
}

}  // namespace engine
