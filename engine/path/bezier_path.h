// An open curve of cubic Bezier segments through a list of anchors in 3D, with its control
// points placed automatically: at an inner anchor both controls lie on the line that bisects
// the directions to its neighbours, each reaching ControlSpacing() times the length of its
// own segment; at the two ends the control points at the first and last anchor aim at the
// neighbouring control point. The curve passes through every anchor in order. Small
// spacings (0.01) make nearly straight legs with tight turns at the anchors; 0.3 rounds the
// path into a smooth curve.
//
// The normals of the sampled path (SampledPath) start out pointing to the path's right and
// are turned about the direction of travel by GlobalNormalsAngle() degrees: 90 makes them
// point up, which is what a road or a runner wants.
//
// Every change bumps Version(), so holders of a sampled form know to rebuild it.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace engine {

class BezierPath {
 public:
  // Throws EngineError with fewer than two anchors.
  explicit BezierPath(std::vector<glm::vec3> anchors);

  const std::vector<glm::vec3>& Anchors() const { return anchors_; }
  std::size_t SegmentCount() const { return anchors_.size() - 1; }

  float ControlSpacing() const { return controlSpacing_; }
  // Negative values are taken as 0.
  void SetControlSpacing(float fraction);
  float GlobalNormalsAngle() const { return globalNormalsAngle_; }
  void SetGlobalNormalsAngle(float degrees);

  // The four points of segment i (anchor, control, control, anchor). Throws EngineError
  // when i is not below SegmentCount().
  void SegmentPoints(std::size_t i, glm::vec3 out[4]) const;
  // Point and derivative of segment i at t in 0..1.
  glm::vec3 Evaluate(std::size_t segment, float t) const;
  glm::vec3 Derivative(std::size_t segment, float t) const;

  uint64_t Version() const { return version_; }

 private:
  void PlaceControls();

  std::vector<glm::vec3> anchors_;
  // Two per segment: controls_[2i] after anchor i, controls_[2i + 1] before anchor i + 1.
  std::vector<glm::vec3> controls_;
  float controlSpacing_ = 0.3f;
  float globalNormalsAngle_ = 0;
  uint64_t version_ = 1;
};

}  // namespace engine
