// The small pieces of arithmetic the movement components share: rotation interpolation,
// critically damped smoothing, and yaw angles of drag directions.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

class MovementMath {
 public:
  // Normalised linear interpolation from a towards b (the shorter way round), fraction
  // clamped to 0..1.
  static glm::quat Interpolate(const glm::quat& a, const glm::quat& b, float fraction);
  // Critically damped smoothing of `current` towards `target` with smoothing time
  // `smoothTime` (at least 0.0001 s) over `dt`, updating `velocity`; no speed limit. A
  // result that would overshoot the target is the target, with the velocity zeroed.
  static glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity,
                              float smoothTime, float dt);
  // atan2(x, y) in degrees in [-180, 180): 0 is straight ahead (+Z), positive towards +X.
  static float Yaw(const glm::vec2& direction);
  // A turn of `degrees` about the vertical axis.
  static glm::quat YawRotation(float degrees);
  // The rotation looking along `forward` with `up` as up; identity for a zero forward.
  static glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0));
};
