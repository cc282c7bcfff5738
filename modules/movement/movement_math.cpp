/*
 * Stateless helpers for easing rotations and vectors and for turning drag directions into
 * headings; the caller keeps the velocity that SmoothDamp needs between frames.
 */
#include "modules/movement/movement_math.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/path/sampled_path.h"

glm::quat MovementMath::Interpolate(const glm::quat& a, const glm::quat& b, float fraction) {
  const float t = std::clamp(fraction, 0.0f, 1.0f);
  // b and -b are the same rotation; the one on a's side gives the shorter turn.
  const glm::quat to = glm::dot(a, b) < 0 ? -b : b;
  const glm::quat q = a * (1 - t) + to * t;
  const float len = glm::length(q);
  return len > 1e-12f ? q / len : b;
}

glm::vec3 MovementMath::SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity,
                                   float smoothTime, float dt) {
  const float T = std::max(smoothTime, 0.0001f);
  const float omega = 2 / T;
  const float x = omega * dt;
  // Approximates exp(-x): for x = 0.2 it gives about 0.819.
  const float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  const glm::vec3 change = current - target;
  const glm::vec3 temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  glm::vec3 result = target + (change + temp) * e;
  // A positive dot product means the result lies beyond the target as seen from current.
  if (glm::dot(target - current, result - target) > 0) {
    result = target;
    velocity = glm::vec3(0);
  }
  return result;
}

float MovementMath::Yaw(const glm::vec2& direction) {
  float yaw = glm::degrees(std::atan2(direction.x, direction.y));
  // Straight back, (0, -1), comes out as 180 and becomes -180, which keeps the range half-open.
  if (yaw >= 180) yaw -= 360;
  return yaw;
}

glm::quat MovementMath::YawRotation(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }

glm::quat MovementMath::LookRotation(const glm::vec3& forward, const glm::vec3& up) {
  return engine::SampledPath::LookRotation(forward, up);
}
