// A rectangle of a canvas as the renderer draws it: where its local (0, 0) lands and what
// one local unit is along each side, in the space being drawn (screen pixels for an
// overlay canvas, world units for a world-space one). Plain data, no GL.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

struct CanvasFrame {
  glm::vec3 origin{0};  // where local (0, 0) lands: the rectangle's bottom-left corner
  glm::vec3 xAxis{1, 0, 0}, yAxis{0, 1, 0};  // per local unit
  glm::vec2 size{0};

  // From corners bottom-left, top-left, top-right, bottom-right and the local size.
  static CanvasFrame FromCorners(const glm::vec3 corners[4], const glm::vec2& size);
  // An axis-aligned rectangle in the plane z = 0.
  static CanvasFrame Rect(const glm::vec2& min, const glm::vec2& max);
  glm::vec3 Map(const glm::vec2& local) const { return origin + xAxis * local.x + yAxis * local.y; }
};

}  // namespace engine
