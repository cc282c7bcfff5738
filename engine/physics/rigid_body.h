// A physics body on a scene object; it moves the colliders of its object and of descendants
// that have no body of their own. It never rotates.
//
// Dynamic (the default): each physics step applies gravity (when FollowsGravity()), the pushes
// added since the last step and damping to its velocity, then moves the object by velocity *
// step, colliding with solid colliders that no dynamic body moves (static colliders,
// kinematic bodies, character movers) on layers its object's layer collides with: it stops
// at them, and the velocity loses its component into the surface (Restitution() reflects a
// fraction of it back). Dynamic bodies do not collide with each other, and a mesh collider
// of its own does not take part.
//
// Kinematic: moved only by its transform or MoveTo(); other bodies and movers collide
// with it as with a static collider.
#pragma once

#include <optional>

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/physics/push_mode.h"

namespace engine {

class PhysicsWorld;

class RigidBody : public Component {
 public:
  float Mass() const { return mass_; }
  // Values <= 0 throw EngineError.
  void SetMass(float mass);
  bool FollowsGravity() const { return followsGravity_; }
  void SetFollowsGravity(bool follows) { followsGravity_ = follows; }
  bool IsKinematic() const { return kinematic_; }
  void SetKinematic(bool kinematic) { kinematic_ = kinematic; }
  // Velocity damping per second: v *= 1 / (1 + damping * dt) each step.
  float Damping() const { return damping_; }
  void SetDamping(float damping) { damping_ = damping < 0 ? 0 : damping; }
  // 0: stops dead against a surface; 1: bounces back at full speed.
  float Restitution() const { return restitution_; }
  void SetRestitution(float b) { restitution_ = b < 0 ? 0 : (b > 1 ? 1 : b); }

  const glm::vec3& Velocity() const { return velocity_; }
  void SetVelocity(const glm::vec3& v) { velocity_ = v; }
  void Push(const glm::vec3& force, PushMode mode = PushMode::Force);
  // Kinematic bodies: the object is put there at the next physics step.
  void MoveTo(const glm::vec3& position) { target_ = position; }
  // The last step ended in contact with a surface facing up (within 45 degrees).
  bool IsGrounded() const { return grounded_; }

  void OnEnable() override;
  void OnDisable() override;

  // One physics step of `dt` seconds (called by the physics world).
  void Step(PhysicsWorld& physics, float dt);

 private:
  float mass_ = 1;
  bool followsGravity_ = true;
  bool kinematic_ = false;
  float damping_ = 0;
  float restitution_ = 0;
  glm::vec3 velocity_{0};
  glm::vec3 acceleration_{0};  // forces of this step, as acceleration
  std::optional<glm::vec3> target_;
  bool grounded_ = false;
};

}  // namespace engine
