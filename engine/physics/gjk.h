// Distance between the cores of two convex shapes (their radii are not included), by the
// Gilbert-Johnson-Keerthi iteration on the Minkowski difference. Used by the narrow phase
// for every pair without a closed-form test.
#pragma once

#include <glm/vec3.hpp>

#include "engine/physics/convex_shape.h"

namespace engine {

class Gjk {
 public:
  struct Result {
    // 0 when the cores intersect (then the points are not meaningful).
    float distance = 0;
    glm::vec3 pointA{0};  // closest point on a's core
    glm::vec3 pointB{0};  // closest point on b's core
    bool intersect = false;
  };

  static Result Distance(const ConvexShape& a, const ConvexShape& b);
};

}  // namespace engine
