// Narrow-phase tests between two convex shapes: a boolean overlap (trigger volumes, overlap
// queries) and a contact with normal and depth (the character mover and bodies resolve
// penetration with it). Shapes that only touch count as overlapping.
#pragma once

#include <glm/vec3.hpp>

#include "engine/physics/convex_shape.h"

namespace engine {

class ContactQuery {
 public:
  struct Contact {
    // Unit direction in which `a` must move to leave `b`.
    glm::vec3 normal{0, 1, 0};
    // Penetration depth along `normal`; negative when the shapes are apart by that gap.
    float depth = 0;
  };

  static bool Overlap(const ConvexShape& a, const ConvexShape& b);
  // Fills `out` and returns true when the shapes overlap or are at most `maxGap` apart.
  static bool Touch(const ConvexShape& a, const ConvexShape& b, float maxGap, Contact& out);

  // Closest-point helpers (also used by the ray tests).
  static glm::vec3 ClosestOnSegment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b);
  // Closest points c1 on segment p1 q1 and c2 on segment p2 q2.
  static void ClosestSegmentSegment(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2,
                                    const glm::vec3& q2, glm::vec3& c1, glm::vec3& c2);
  // Closest point of an oriented box (kind Box) to p.
  static glm::vec3 ClosestOnBox(const ConvexShape& box, const glm::vec3& p);
};

}  // namespace engine
