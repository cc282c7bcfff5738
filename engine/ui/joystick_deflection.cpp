#include "engine/ui/joystick_deflection.h"

#include <cmath>

#include <glm/geometric.hpp>

namespace engine {
namespace {

// sin(22.5 degrees): an axis counts when the direction leans at least this far towards it.
constexpr float kSnapLean = 0.38268343f;

float SnapAxis(float value, float length) {
  if (length <= 0 || std::abs(value) < kSnapLean * length) return 0;
  return value > 0 ? 1.0f : -1.0f;
}

}  // namespace

glm::vec2 JoystickDeflection::Deflect(const glm::vec2& offset) const {
  glm::vec2 v = offset;
  if (axis == JoystickAxis::Horizontal) v.y = 0;
  if (axis == JoystickAxis::Vertical) v.x = 0;
  const float length = glm::length(v);
  if (!(length > deadZone) || length <= 0) return glm::vec2(0);  // also NaN offsets
  return length > 1 ? v / length : v;
}

glm::vec2 JoystickDeflection::Snap(const glm::vec2& deflection) const {
  const float length = glm::length(deflection);
  glm::vec2 out = deflection;
  if (snapX) out.x = SnapAxis(deflection.x, length);
  if (snapY) out.y = SnapAxis(deflection.y, length);
  return out;
}

}  // namespace engine
