// The scene component that owns a Bezier path and its sampled form and answers the path
// queries in world space. The curve lives in the object's own coordinates; every query
// places it with the object's pose at the time of the query, so moving or turning the object
// moves the path with it. Distances along the path are measured in the object's own units
// (world units, as long as the object is not scaled).
//
// The sampled path is rebuilt on the first query after the curve changed: a new Bezier path
// set, its control spacing or normals angle changed, or the maximum angle error changed.
// A component without a curve answers as a path of length zero at its object's origin.
#pragma once

#include <optional>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/path/bezier_path.h"
#include "engine/path/end_of_path.h"
#include "engine/path/sampled_path.h"

namespace engine {

class GameObject;

class PathComponent : public Component {
 public:
  // The path component of `object` or of its nearest ancestor that has one, or null.
  static PathComponent* FindOn(const GameObject& object);

  bool HasPath() const { return bezier_.has_value(); }
  void SetBezierPath(BezierPath path);
  // The curve last set, for further settings (control spacing, normals angle). Throws
  // EngineError when none was set.
  BezierPath& GetBezierPath();
  const BezierPath& GetBezierPath() const;

  float MaxAngleError() const { return maxAngleError_; }
  void SetMaxAngleError(float degrees);

  // The sampled path in the object's own coordinates.
  const SampledPath& LocalPath() const;

  float Length() const { return LocalPath().Length(); }
  glm::vec3 GetPointAtDistance(float distance, EndOfPath end = EndOfPath::Stop) const;
  glm::vec3 GetDirectionAtDistance(float distance, EndOfPath end = EndOfPath::Stop) const;
  glm::vec3 GetNormalAtDistance(float distance, EndOfPath end = EndOfPath::Stop) const;
  glm::quat GetRotationAtDistance(float distance, EndOfPath end = EndOfPath::Stop) const;
  // Distance along the path of the point nearest to the world point `point`.
  float GetClosestDistanceAlongPath(const glm::vec3& point) const;

  // Changes whenever the sampled path would change (a new curve, new curve settings, a new
  // angle error); not with the object's pose.
  uint64_t Revision() const { return (revision_ << 32) ^ (bezier_ ? bezier_->Version() : 0); }

 private:
  std::optional<BezierPath> bezier_;
  float maxAngleError_ = 0.3f;
  uint64_t revision_ = 0;
  mutable SampledPath sampled_;
  mutable uint64_t sampledVersion_ = 0;
  mutable float sampledAngle_ = -1;
};

}  // namespace engine
