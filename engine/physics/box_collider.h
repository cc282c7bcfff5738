// An oriented box collider: `Size()` in the object's local units around the local `Center()`.
// Scale and rotation come from the transform (a skew from rotated non-uniform parents is
// ignored).
#pragma once

#include "engine/physics/collider.h"

namespace engine {

class BoxCollider : public Collider {
 public:
  const glm::vec3& Center() const { return center_; }
  void SetCenter(const glm::vec3& center);
  const glm::vec3& Size() const { return size_; }
  // Negative components are taken as their absolute values.
  void SetSize(const glm::vec3& size);

  Aabb UpdateWorldShape(const glm::mat4& localToWorld) override;
  bool RaycastWorld(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, RaycastHit& hit) const override;
  const ConvexShape* Convex() const override { return &world_; }

 private:
  glm::vec3 center_{0};
  glm::vec3 size_{1};
  ConvexShape world_;
};

}  // namespace engine
