/*
 * Builds frames from corners or from min and max, for Map to place local points.
 */
#include "engine/render/canvas_frame.h"

namespace engine {

CanvasFrame CanvasFrame::FromCorners(const glm::vec3 corners[4], const glm::vec2& size) {
  CanvasFrame f;
  f.origin = corners[0];
  f.size = size;
  // A side 200 long with size 100 gives 2 per local unit; a size of zero or less gives a zero
  // axis, avoiding division by zero.
  f.xAxis = size.x > 0 ? (corners[3] - corners[0]) / size.x : glm::vec3(0);
  f.yAxis = size.y > 0 ? (corners[1] - corners[0]) / size.y : glm::vec3(0);
  return f;
}

CanvasFrame CanvasFrame::Rect(const glm::vec2& min, const glm::vec2& max) {
  CanvasFrame f;
  f.origin = glm::vec3(min, 0);
  // The axes keep their unit defaults, so Map only shifts by min.
  f.size = max - min;
  return f;
}

}  // namespace engine
