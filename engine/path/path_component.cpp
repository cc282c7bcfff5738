/*
 * Answers path queries in world space from a curve that is sampled on demand. Each query goes
 * through LocalPath, which samples again only when the curve's version or the angle error differs
 * from the one last used, and converts between object and world coordinates with the transform of
 * that moment.
 */
#include "engine/path/path_component.h"

#include "engine/core/engine_error.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace engine {

PathComponent* PathComponent::FindOn(const GameObject& object) { return object.GetComponentInParent<PathComponent>(); }

void PathComponent::SetBezierPath(BezierPath path) {
  bezier_.emplace(std::move(path));
  // Each path counts its versions from 1, so a new curve may carry the same number as the old one;
  // 0 matches neither and forces resampling.
  sampledVersion_ = 0;
  ++revision_;
}

BezierPath& PathComponent::GetBezierPath() {
  if (!bezier_) throw EngineError("path component '" + Owner().Name() + "' has no Bezier path");
  return *bezier_;
}

const BezierPath& PathComponent::GetBezierPath() const { return const_cast<PathComponent*>(this)->GetBezierPath(); }

void PathComponent::SetMaxAngleError(float degrees) {
  if (degrees != maxAngleError_) ++revision_;
  maxAngleError_ = degrees;
}

// The reference is to the cached member, so a later resampling changes what its holder sees.
const SampledPath& PathComponent::LocalPath() const {
  if (!bezier_) {
    if (!sampled_.Empty()) sampled_ = SampledPath();
    return sampled_;
  }
  if (sampledVersion_ != bezier_->Version() || sampledAngle_ != maxAngleError_) {
    sampled_ = SampledPath(*bezier_, maxAngleError_);
    sampledVersion_ = bezier_->Version();
    sampledAngle_ = maxAngleError_;
  }
  return sampled_;
}

glm::vec3 PathComponent::GetPointAtDistance(float distance, EndOfPath end) const {
  return GetTransform().TransformPoint(LocalPath().PointAtDistance(distance, end));
}

glm::vec3 PathComponent::GetDirectionAtDistance(float distance, EndOfPath end) const {
  // Only the rotation applies, since a direction must not shift with the object's position.
  return GetTransform().Rotation() * LocalPath().DirectionAtDistance(distance, end);
}

glm::vec3 PathComponent::GetNormalAtDistance(float distance, EndOfPath end) const {
  return GetTransform().Rotation() * LocalPath().NormalAtDistance(distance, end);
}

glm::quat PathComponent::GetRotationAtDistance(float distance, EndOfPath end) const {
  return glm::normalize(GetTransform().Rotation() * LocalPath().RotationAtDistance(distance, end));
}

float PathComponent::GetClosestDistanceAlongPath(const glm::vec3& point) const {
  return LocalPath().ClosestDistance(GetTransform().InverseTransformPoint(point));
}

}  // namespace engine
