// A half-line in world space for picks: origin + t * direction, t >= 0. Directions given to
// the pick functions need not be unit length; distances are then reported along the
// normalised direction.
#pragma once

#include <glm/vec3.hpp>

namespace engine {

struct Ray {
  glm::vec3 origin{0};
  glm::vec3 direction{0, 0, 1};

  glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
