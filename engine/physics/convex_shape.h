// A convex piece in world space as the narrow phase sees it: a core (point, segment,
// triangle or oriented box) swept by a sphere of `radius`. A sphere is a point core, a
// capsule a segment core, a box or a mesh triangle a core of radius 0.
#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/physics/aabb.h"

namespace engine {

struct ConvexShape {
  enum class Kind : uint8_t { Point, Segment, Triangle, Box };

  Kind kind = Kind::Point;
  // Beside the kind and the first point: a sphere's whole shape shares one cache line.
  float radius = 0;
  // Point: p[0]. Segment: p[0], p[1]. Triangle: p[0..2]. Box: p[0] is the centre.
  glm::vec3 p[3]{glm::vec3(0), glm::vec3(0), glm::vec3(0)};
  // Box only: unit axes and the half extents along them.
  glm::vec3 axis[3]{glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)};
  glm::vec3 half{0};

  static ConvexShape Sphere(const glm::vec3& center, float radius);
  static ConvexShape Capsule(const glm::vec3& a, const glm::vec3& b, float radius);
  static ConvexShape Triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c);
  static ConvexShape Box(const glm::vec3& center, const glm::vec3 axes[3], const glm::vec3& half);

  // Farthest core point along `direction` (the radius is not included).
  glm::vec3 Support(const glm::vec3& direction) const;
  // A point inside the core.
  glm::vec3 Centroid() const;
  // Bounds including the radius.
  Aabb Bounds() const;
};

}  // namespace engine
