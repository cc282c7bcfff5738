// A polyline sampled from a BezierPath, in the curve's own coordinates, that answers
// distance queries: length, point, direction, normal and rotation at a distance along the
// path, and the distance of the path point nearest to a given point.
//
// Sampling is adaptive: walking each segment in fine steps, a vertex is kept wherever the
// direction has turned by more than the maximum angle error since the last kept vertex, and
// at every anchor, so the polyline passes through the anchors and straight stretches cost two
// vertices. Distances come from the cumulative vertex-to-vertex lengths (binary search in
// that table), tangents from the curve's derivative, and normals from rotation-minimising
// frames (double reflection), turned by the Bezier path's global normals angle.
//
// Rotations look along the direction of travel with the normal as up. Nearest-point queries
// go through a SegmentTree over the vertices.
#pragma once

#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/path/bezier_path.h"
#include "engine/path/end_of_path.h"
#include "engine/path/segment_tree.h"

namespace engine {

class SampledPath {
 public:
  // An empty path: length 0, every point at the origin, identity rotation.
  SampledPath() = default;
  // `maxAngleError` in degrees (values below 0.05 are taken as 0.05).
  explicit SampledPath(const BezierPath& path, float maxAngleError = 0.3f);

  bool Empty() const { return points_.empty(); }
  std::size_t VertexCount() const { return points_.size(); }
  const std::vector<glm::vec3>& Points() const { return points_; }
  const std::vector<glm::vec3>& Tangents() const { return tangents_; }
  const std::vector<glm::vec3>& Normals() const { return normals_; }
  // Distance along the path of each vertex; the first is 0, the last is Length().
  const std::vector<float>& Distances() const { return distances_; }
  float Length() const { return distances_.empty() ? 0.0f : distances_.back(); }

  glm::vec3 PointAtDistance(float distance, EndOfPath end = EndOfPath::Stop) const;
  // Unit direction of travel.
  glm::vec3 DirectionAtDistance(float distance, EndOfPath end = EndOfPath::Stop) const;
  // Unit normal, perpendicular to the direction.
  glm::vec3 NormalAtDistance(float distance, EndOfPath end = EndOfPath::Stop) const;
  // Forward = the direction of travel, up = the normal.
  glm::quat RotationAtDistance(float distance, EndOfPath end = EndOfPath::Stop) const;
  // Distance along the path of the polyline point nearest to `point` (0 on an empty path).
  float ClosestDistance(const glm::vec3& point) const;

  // The rotation whose forward (+Z) is `forward` and whose up (+Y) is as close to `up` as a
  // right angle to `forward` allows.
  static glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up);

 private:
  struct Place {
    std::size_t index = 0;  // vertex before the place
    float fraction = 0;     // 0..1 towards the next vertex
  };
  Place Locate(float distance, EndOfPath end) const;
  void ComputeNormals(float angleDegrees);

  std::vector<glm::vec3> points_;
  std::vector<glm::vec3> tangents_;
  std::vector<glm::vec3> normals_;
  std::vector<float> distances_;
  SegmentTree tree_;
};

}  // namespace engine
