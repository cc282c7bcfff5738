/*
 * Turns a Bezier path into matching tables of points, distances, tangents and normals, and answers
 * distance queries by interpolating between neighbouring entries. The constructor fills them in
 * order: points, distances, tangents, then normals, which need points and tangents, and last the
 * tree for nearest-point queries. Queries by distance go through Locate(), so end-of-path handling
 * lives in one place. A non-empty path holds at least two vertices, and the lookups rely on that.
 */
#include "engine/path/sampled_path.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/mat3x3.hpp>

namespace engine {
namespace {

float AngleBetween(const glm::vec3& a, const glm::vec3& b) {
  const float la = glm::length(a), lb = glm::length(b);
  if (la < 1e-9f || lb < 1e-9f) return 0;
  return std::acos(glm::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f));
}

// Removes the part of `v` along `axis` and scales the rest to length 1; `axis` must already be a
// unit vector.
glm::vec3 Orthonormal(const glm::vec3& v, const glm::vec3& axis) {
  const glm::vec3 p = v - axis * glm::dot(v, axis);
  const float len = glm::length(p);
  if (len > 1e-6f) return p / len;
  // v lies along the axis: any perpendicular will do.
  const glm::vec3 other = std::abs(axis.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1);
  return glm::normalize(other - axis * glm::dot(other, axis));
}

}  // namespace

SampledPath::SampledPath(const BezierPath& path, float maxAngleError) {
  const float maxAngle = glm::radians(std::max(maxAngleError, 0.05f));
  struct Sample {
    std::size_t segment;
    float t;
  };
  std::vector<Sample> params;
  points_.push_back(path.Anchors().front());
  params.push_back({0, 0});
  for (std::size_t s = 0; s < path.SegmentCount(); ++s) {
    glm::vec3 p[4];
    path.SegmentPoints(s, p);
    // Fine enough that a step never turns by much more than the finest angle asked for.
    const float net = glm::length(p[1] - p[0]) + glm::length(p[2] - p[1]) + glm::length(p[3] - p[2]);
    // The control polygon is never shorter than its curve, so up to the cap there are at least ten
    // steps per unit: a net of 5 gives 50, a net of 1 is raised to 16.
    const int steps = std::clamp(static_cast<int>(std::ceil(net * 10)), 16, 4000);
    glm::vec3 current = path.Evaluate(s, 1.0f / steps);
    for (int k = 1; k <= steps; ++k) {
      const float t = static_cast<float>(k) / steps;
      const glm::vec3 next = k < steps ? path.Evaluate(s, static_cast<float>(k + 1) / steps) : current;
      // Measures from the chord since the last kept vertex, so slow bends add up until they pass
      // the limit; the last step is kept whatever the turn.
      const bool keep = k == steps || AngleBetween(current - points_.back(), next - current) > maxAngle;
      if (keep && glm::length(current - points_.back()) > 1e-6f) {
        points_.push_back(current);
        params.push_back({s, t});
      }
      current = next;
    }
  }
  // Locate() reads the vertex after its index and subtracts 2 from the vertex count, so a second
  // vertex is needed even here.
  if (points_.size() == 1) {
    // Every anchor in one place: a path of length zero.
    points_.push_back(points_.front());
    params.push_back({0, 1});
  }

  const std::size_t n = points_.size();
  distances_.resize(n);
  distances_[0] = 0;
  for (std::size_t i = 1; i < n; ++i) distances_[i] = distances_[i - 1] + glm::length(points_[i] - points_[i - 1]);

  tangents_.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    glm::vec3 d = path.Derivative(params[i].segment, params[i].t);
    // The derivative vanishes where a control point sits on its anchor; the chord between the
    // neighbouring vertices then gives the direction.
    if (glm::length(d) < 1e-6f) d = points_[std::min(i + 1, n - 1)] - points_[i > 0 ? i - 1 : 0];
    tangents_[i] = glm::length(d) > 1e-9f ? glm::normalize(d) : glm::vec3(0, 0, 1);
  }
  ComputeNormals(path.GlobalNormalsAngle());
  tree_.Build(points_);
}

void SampledPath::ComputeNormals(float angleDegrees) {
  const std::size_t n = points_.size();
  std::vector<glm::vec3> frame(n);
  // Start pointing to the right of the direction of travel, level with the ground.
  const glm::vec3 right = glm::cross(glm::vec3(0, 1, 0), tangents_[0]);
  // A path starting along +Z gets (1, 0, 0), which a global angle of 90 turns to (0, 1, 0). A
  // vertical start has no level right vector, so X is used.
  frame[0] = Orthonormal(glm::length(right) > 1e-6f ? right : glm::vec3(1, 0, 0), tangents_[0]);
  // Double reflection: reflect the frame across the bisecting plane of each chord, then
  // across the plane that takes the reflected tangent onto the next tangent.
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const glm::vec3 v1 = points_[i + 1] - points_[i];
    const float c1 = glm::dot(v1, v1);
    glm::vec3 r = frame[i];
    if (c1 > 1e-12f) {
      const glm::vec3 rL = frame[i] - (2 / c1) * glm::dot(v1, frame[i]) * v1;
      const glm::vec3 tL = tangents_[i] - (2 / c1) * glm::dot(v1, tangents_[i]) * v1;
      const glm::vec3 v2 = tangents_[i + 1] - tL;
      const float c2 = glm::dot(v2, v2);
      r = c2 > 1e-12f ? rL - (2 / c2) * glm::dot(v2, rL) * v2 : rL;
    }
    // Stops rounding from building up along the path: each frame stays a unit vector square to its
    // tangent.
    frame[i + 1] = Orthonormal(r, tangents_[i + 1]);
  }
  normals_.resize(n);
  const float angle = glm::radians(angleDegrees);
  for (std::size_t i = 0; i < n; ++i) normals_[i] = glm::normalize(glm::angleAxis(angle, tangents_[i]) * frame[i]);
}

SampledPath::Place SampledPath::Locate(float distance, EndOfPath end) const {
  const float length = Length();
  float d = distance;
  // Must come before the switch, because fmod by a zero length gives NaN.
  if (length <= 0) return {0, 0};
  switch (end) {
    case EndOfPath::Stop:
      d = glm::clamp(d, 0.0f, length);
      break;
    case EndOfPath::Loop:
      // With length 10, -3 becomes 7, and 10 itself wraps to 0.
      d = std::fmod(d, length);
      if (d < 0) d += length;
      break;
    case EndOfPath::Reverse: {
      // With length 10, 13 is folded back to 7, and 23 becomes 3.
      d = std::fmod(std::abs(d), 2 * length);
      if (d > length) d = 2 * length - d;
      break;
    }
  }
  // The last vertex whose distance is <= d, and never the final vertex itself.
  const auto it = std::upper_bound(distances_.begin(), distances_.end(), d);
  std::size_t i = static_cast<std::size_t>(std::max<std::ptrdiff_t>(it - distances_.begin() - 1, 0));
  // With distances 0, 4, 10, d = 10 finds vertex 2, is cut to 1 and gets fraction 1; d = 4 gives
  // vertex 1, fraction 0.
  i = std::min(i, distances_.size() - 2);
  const float span = distances_[i + 1] - distances_[i];
  return {i, span > 0 ? glm::clamp((d - distances_[i]) / span, 0.0f, 1.0f) : 0.0f};
}

glm::vec3 SampledPath::PointAtDistance(float distance, EndOfPath end) const {
  if (Empty()) return glm::vec3(0);
  const Place p = Locate(distance, end);
  return glm::mix(points_[p.index], points_[p.index + 1], p.fraction);
}

glm::vec3 SampledPath::DirectionAtDistance(float distance, EndOfPath end) const {
  if (Empty()) return glm::vec3(0, 0, 1);
  const Place p = Locate(distance, end);
  const glm::vec3 d = glm::mix(tangents_[p.index], tangents_[p.index + 1], p.fraction);
  return glm::length(d) > 1e-9f ? glm::normalize(d) : tangents_[p.index];
}

glm::vec3 SampledPath::NormalAtDistance(float distance, EndOfPath end) const {
  if (Empty()) return glm::vec3(0, 1, 0);
  const Place p = Locate(distance, end);
  const glm::vec3 n = glm::mix(normals_[p.index], normals_[p.index + 1], p.fraction);
  // A blended normal is not quite square to the blended direction, so it is straightened against
  // it.
  return Orthonormal(glm::length(n) > 1e-9f ? n : normals_[p.index], DirectionAtDistance(distance, end));
}

glm::quat SampledPath::RotationAtDistance(float distance, EndOfPath end) const {
  if (Empty()) return glm::quat(1, 0, 0, 0);
  return LookRotation(DirectionAtDistance(distance, end), NormalAtDistance(distance, end));
}

float SampledPath::ClosestDistance(const glm::vec3& point) const {
  const SegmentTree::Nearest nearest = tree_.FindNearest(point);
  if (nearest.segment < 0) return 0;
  const std::size_t s = static_cast<std::size_t>(nearest.segment);
  return distances_[s] + (distances_[s + 1] - distances_[s]) * nearest.t;
}

glm::quat SampledPath::LookRotation(const glm::vec3& forward, const glm::vec3& up) {
  const float len = glm::length(forward);
  if (len < 1e-9f) return glm::quat(1, 0, 0, 0);
  const glm::vec3 z = forward / len;
  const glm::vec3 y = Orthonormal(up, z);
  // This order matters: up +Y and forward +Z give +X, which makes the matrix a pure rotation.
  const glm::vec3 x = glm::cross(y, z);
  return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

}  // namespace engine
