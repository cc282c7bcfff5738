// A collision-aware kinematic capsule: Move(displacement) moves its object, stopping at or
// sliding along solid colliders (static ones, kinematic bodies and other movers on layers
// its object's layer collides with). It applies no gravity of its own. The capsule stands
// upright along the object's local Y: Height() in total (ends included), Radius(), around
// the local Center(). It is itself a solid collider, so picks hit it and it enters triggers.
//
// Solid colliders on the mover's own object and its descendants are not collided with.
#pragma once

#include <cstdint>

#include "engine/physics/collider.h"

namespace engine {

class CharacterMover : public Collider {
 public:
  // Bits of what the last Move ran into.
  enum MoveContact : uint32_t { None = 0, Wall = 1, Ceiling = 2, Ground = 4 };

  // Moves by `motion` (world units). Returns the collision flags of this move.
  uint32_t Move(const glm::vec3& motion);
  // After the last Move: standing on a surface no steeper than MaxSlope(), within
  // GroundDistance() below the capsule.
  bool IsGrounded() const { return grounded_; }
  uint32_t Flags() const { return flags_; }
  // Displacement actually made by the last Move divided by the frame's delta time.
  const glm::vec3& Velocity() const { return velocity_; }

  const glm::vec3& Center() const { return center_; }
  void SetCenter(const glm::vec3& center);
  float Radius() const { return radius_; }
  void SetRadius(float radius);
  float Height() const { return height_; }
  void SetHeight(float height);
  // Contact distance for the grounded test.
  float GroundDistance() const { return groundDistance_; }
  void SetGroundDistance(float skin) { groundDistance_ = skin < 0 ? 0 : skin; }
  // Degrees from the horizontal; steeper surfaces are walls.
  float MaxSlope() const { return maxSlope_; }
  void SetMaxSlope(float degrees) { maxSlope_ = degrees; }

  Aabb UpdateWorldShape(const glm::mat4& localToWorld) override;
  bool RaycastWorld(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, RaycastHit& hit) const override;
  const ConvexShape* Convex() const override { return &world_; }

 private:
  glm::vec3 center_{0};
  float radius_ = 0.5f;
  float height_ = 2;
  float groundDistance_ = 0.02f;
  float maxSlope_ = 45;
  ConvexShape world_;
  bool grounded_ = false;
  uint32_t flags_ = None;
  glm::vec3 velocity_{0};
};

}  // namespace engine
