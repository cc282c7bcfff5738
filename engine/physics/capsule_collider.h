// A capsule collider: a cylinder with hemispherical ends, `Height()` long in total (ends
// included) along the local axis `Direction()` (0 = X, 1 = Y, 2 = Z), of `Radius()`, around
// the local `Center()`. A height below twice the radius makes it a sphere.
#pragma once

#include "engine/physics/collider.h"

namespace engine {

class CapsuleCollider : public Collider {
 public:
  const glm::vec3& Center() const { return center_; }
  void SetCenter(const glm::vec3& center);
  float Radius() const { return radius_; }
  void SetRadius(float radius);
  float Height() const { return height_; }
  void SetHeight(float height);
  int Direction() const { return direction_; }
  // Values outside 0..2 throw EngineError.
  void SetDirection(int axis);

  Aabb UpdateWorldShape(const glm::mat4& localToWorld) override;
  bool RaycastWorld(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, RaycastHit& hit) const override;
  const ConvexShape* Convex() const override { return &world_; }

  // The world capsule for a local capsule of these dimensions under `m` (shared with the
  // character mover).
  static ConvexShape WorldCapsule(const glm::mat4& m, const glm::vec3& center, float radius, float height,
                                  int direction);

 private:
  glm::vec3 center_{0};
  float radius_ = 0.5f;
  float height_ = 2;
  int direction_ = 1;
  ConvexShape world_;
};

}  // namespace engine
