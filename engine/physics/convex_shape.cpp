/*
 * Builds the four kinds of core and answers geometric questions about them. A factory fills the
 * fields of its kind and leaves the others at their defaults, which is what gives triangles and
 * boxes a radius of 0. Support and Centroid ignore the radius, whereas Bounds adds it.
 */
#include "engine/physics/convex_shape.h"

#include <cmath>

#include <glm/geometric.hpp>

namespace engine {

ConvexShape ConvexShape::Sphere(const glm::vec3& center, float radius) {
  ConvexShape s;
  s.kind = Kind::Point;
  s.p[0] = center;
  s.radius = radius;
  return s;
}

ConvexShape ConvexShape::Capsule(const glm::vec3& a, const glm::vec3& b, float radius) {
  ConvexShape s;
  s.kind = Kind::Segment;
  s.p[0] = a;
  s.p[1] = b;
  s.radius = radius;
  return s;
}

ConvexShape ConvexShape::Triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
  ConvexShape s;
  s.kind = Kind::Triangle;
  s.p[0] = a;
  s.p[1] = b;
  s.p[2] = c;
  return s;
}

// The axes are stored without normalizing, so any scale must already be in half.
ConvexShape ConvexShape::Box(const glm::vec3& center, const glm::vec3 axes[3], const glm::vec3& half) {
  ConvexShape s;
  s.kind = Kind::Box;
  s.p[0] = center;
  for (int i = 0; i < 3; ++i) s.axis[i] = axes[i];
  s.half = half;
  return s;
}

glm::vec3 ConvexShape::Support(const glm::vec3& d) const {
  switch (kind) {
    case Kind::Point:
      return p[0];
    case Kind::Segment:
      return glm::dot(p[1] - p[0], d) > 0 ? p[1] : p[0];
    case Kind::Triangle: {
      const float a = glm::dot(p[0], d), b = glm::dot(p[1], d), c = glm::dot(p[2], d);
      if (a >= b && a >= c) return p[0];
      return b >= c ? p[1] : p[2];
    }
    case Kind::Box: {
      glm::vec3 s = p[0];
      // The sign of the dot product picks the face on d's side along each axis, so the sum ends at
      // the corner farthest along d.
      for (int i = 0; i < 3; ++i) s += axis[i] * (glm::dot(axis[i], d) >= 0 ? half[i] : -half[i]);
      return s;
    }
  }
  return p[0];
}

glm::vec3 ConvexShape::Centroid() const {
  switch (kind) {
    case Kind::Segment:
      return (p[0] + p[1]) * 0.5f;
    case Kind::Triangle:
      return (p[0] + p[1] + p[2]) * (1.0f / 3.0f);
    default:
      return p[0];
  }
}

Aabb ConvexShape::Bounds() const {
  Aabb b;
  switch (kind) {
    case Kind::Point:
      b.Grow(p[0]);
      break;
    case Kind::Segment:
      b.Grow(p[0]);
      b.Grow(p[1]);
      break;
    case Kind::Triangle:
      b.Grow(p[0]);
      b.Grow(p[1]);
      b.Grow(p[2]);
      break;
    case Kind::Box: {
      glm::vec3 e(0);
      // Projects the half extents onto the world axes: a box with halves of 1 turned 45 degrees
      // about Z gets 0.707 + 0.707 = 1.414 in x and y, and 1 in z.
      for (int i = 0; i < 3; ++i) e += glm::abs(axis[i]) * half[i];
      b = Aabb::FromCenterExtents(p[0], e);
      break;
    }
  }
  return b.Expanded(radius);
}

}  // namespace engine
