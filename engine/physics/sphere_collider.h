// A sphere collider of `Radius()` around the local `Center()`; the world radius takes the
// largest axis scale of the transform.
#pragma once

#include "engine/physics/collider.h"

namespace engine {

class SphereCollider : public Collider {
 public:
  const glm::vec3& Center() const { return center_; }
  void SetCenter(const glm::vec3& center);
  float Radius() const { return radius_; }
  void SetRadius(float radius);

  Aabb UpdateWorldShape(const glm::mat4& localToWorld) override;
  bool RaycastWorld(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, RaycastHit& hit) const override;
  const ConvexShape* Convex() const override { return &world_; }

 private:
  glm::vec3 center_{0};
  float radius_ = 0.5f;
  ConvexShape world_;
};

}  // namespace engine
