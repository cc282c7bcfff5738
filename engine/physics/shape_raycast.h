// Ray tests against single world-space shapes. Every test takes a unit direction and
// reports the first surface entry at distance t in [0, maxDistance] with the outward normal.
// A ray that starts inside a solid shape (sphere, capsule, box) does not hit it: surfaces
// are hit from outside. Triangles are hit from the front (clockwise seen from the ray, the
// left-handed convention) or from both sides when asked.
#pragma once

#include <glm/vec3.hpp>

#include "engine/physics/convex_shape.h"

namespace engine {

class ShapeRaycast {
 public:
  struct Hit {
    float distance = 0;
    glm::vec3 normal{0};
  };

  static bool Sphere(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, const glm::vec3& center,
                     float radius, Hit& hit);
  static bool Capsule(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, const glm::vec3& a,
                      const glm::vec3& b, float radius, Hit& hit);
  // Oriented box given as a ConvexShape of kind Box.
  static bool Box(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, const ConvexShape& box, Hit& hit);
  // `dir` need not be unit here; t is in units of |dir|. The normal faces the ray.
  static bool Triangle(const glm::vec3& origin, const glm::vec3& dir, float maxT, const glm::vec3& a,
                       const glm::vec3& b, const glm::vec3& c, bool twoSided, float& t, glm::vec3& normal);
};

}  // namespace engine
