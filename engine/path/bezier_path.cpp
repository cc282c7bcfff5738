/*
 * Turns a list of anchors into cubic Bezier segments and evaluates them. PlaceControls derives the
 * controls from the anchors and the spacing, in the constructor and again when the spacing is set;
 * SegmentPoints then gathers the four points of a segment for Evaluate and Derivative. Both
 * setters bump the version, by which PathComponent tells that its samples are stale.
 */
#include "engine/path/bezier_path.h"

#include <glm/geometric.hpp>

#include "engine/core/engine_error.h"

namespace engine {
namespace {

// A near-zero vector gives zero instead of a division by zero, so coinciding anchors cannot put
// NaN into the controls.
glm::vec3 SafeNormalize(const glm::vec3& v) {
  const float len = glm::length(v);
  return len > 1e-9f ? v / len : glm::vec3(0);
}

}  // namespace

BezierPath::BezierPath(std::vector<glm::vec3> anchors) : anchors_(std::move(anchors)) {
  if (anchors_.size() < 2) throw EngineError("a Bezier path needs at least two anchors");
  PlaceControls();
}

void BezierPath::SetControlSpacing(float fraction) {
  controlSpacing_ = fraction < 0 ? 0 : fraction;
  PlaceControls();
  ++version_;
}

void BezierPath::SetGlobalNormalsAngle(float degrees) {
  globalNormalsAngle_ = degrees;
  ++version_;
}

void BezierPath::PlaceControls() {
  const std::size_t n = anchors_.size();
  controls_.assign(2 * (n - 1), glm::vec3(0));
  const float s = controlSpacing_;
  // Inner anchors: both controls on the bisecting tangent.
  for (std::size_t i = 1; i + 1 < n; ++i) {
    const glm::vec3 toPrev = anchors_[i - 1] - anchors_[i];
    const glm::vec3 toNext = anchors_[i + 1] - anchors_[i];
    // With neighbours at x = -1 and x = 3 around an anchor at 0, the tangent is +x, and a spacing
    // of 0.3 puts the controls at -0.3 and 0.9.
    const glm::vec3 tangent = SafeNormalize(SafeNormalize(toNext) - SafeNormalize(toPrev));
    controls_[2 * (i - 1) + 1] = anchors_[i] - tangent * (glm::length(toPrev) * s);
    controls_[2 * i] = anchors_[i] + tangent * (glm::length(toNext) * s);
  }
  // Ends: aim at the neighbouring control (which is the other anchor on a one-segment path).
  const glm::vec3 firstAim = n > 2 ? controls_[1] : anchors_[1];
  controls_[0] = anchors_[0] + SafeNormalize(firstAim - anchors_[0]) * (glm::length(anchors_[1] - anchors_[0]) * s);
  const glm::vec3 lastAim = n > 2 ? controls_[2 * (n - 2)] : anchors_[n - 2];
  controls_[2 * (n - 2) + 1] =
      anchors_[n - 1] + SafeNormalize(lastAim - anchors_[n - 1]) * (glm::length(anchors_[n - 1] - anchors_[n - 2]) * s);
}

void BezierPath::SegmentPoints(std::size_t i, glm::vec3 out[4]) const {
  CheckIndex(i, SegmentCount(), "Bezier segments");
  out[0] = anchors_[i];
  out[1] = controls_[2 * i];
  out[2] = controls_[2 * i + 1];
  out[3] = anchors_[i + 1];
}

glm::vec3 BezierPath::Evaluate(std::size_t segment, float t) const {
  glm::vec3 p[4];
  SegmentPoints(segment, p);
  const float u = 1 - t;
  return u * u * u * p[0] + 3 * u * u * t * p[1] + 3 * u * t * t * p[2] + t * t * t * p[3];
}

glm::vec3 BezierPath::Derivative(std::size_t segment, float t) const {
  glm::vec3 p[4];
  SegmentPoints(segment, p);
  const float u = 1 - t;
  return 3 * u * u * (p[1] - p[0]) + 6 * u * t * (p[2] - p[1]) + 3 * t * t * (p[3] - p[2]);
}

}  // namespace engine
