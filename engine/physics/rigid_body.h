// A physics body on a scene object; it moves the colliders of its object and of descendants
// that have no body of their own. It never rotates.
//
// Dynamic (the default): each physics step applies gravity (when UseGravity()), the forces
// added since the last step and drag to its velocity, then moves the object by velocity *
// step, colliding with solid colliders that no dynamic body moves (static colliders,
// kinematic bodies, character movers) on layers its object's layer collides with: it stops
// at them, and the velocity loses its component into the surface (Bounciness() reflects a
// fraction of it back). Dynamic bodies do not collide with each other, and a mesh collider
// of its own does not take part.
//
// Kinematic: moved only by its transform or MovePosition(); other bodies and movers collide
// with it as with a static collider.
#pragma once

#include <optional>

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/physics/force_mode.h"

namespace engine {

class PhysicsWorld;

class RigidBody : public Component {
 public:
  float Mass() const { return mass_; }
  // Values <= 0 throw EngineError.
  void SetMass(float mass);
  bool UseGravity() const { return useGravity_; }
  void SetUseGravity(bool use) { useGravity_ = use; }
  bool IsKinematic() const { return kinematic_; }
  void SetKinematic(bool kinematic) { kinematic_ = kinematic; }
  // Velocity damping per second: v *= 1 / (1 + drag * dt) each step.
  float Drag() const { return drag_; }
  void SetDrag(float drag) { drag_ = drag < 0 ? 0 : drag; }
  // 0: stops dead against a surface; 1: bounces back at full speed.
  float Bounciness() const { return bounciness_; }
  void SetBounciness(float b) { bounciness_ = b < 0 ? 0 : (b > 1 ? 1 : b); }

  const glm::vec3& Velocity() const { return velocity_; }
  void SetVelocity(const glm::vec3& v) { velocity_ = v; }
  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  // Kinematic bodies: the object is put there at the next physics step.
  void MovePosition(const glm::vec3& position) { target_ = position; }
  // The last step ended in contact with a surface facing up (within 45 degrees).
  bool IsGrounded() const { return grounded_; }

  void OnEnable() override;
  void OnDisable() override;

  // One physics step of `dt` seconds (called by the physics world).
  void Step(PhysicsWorld& physics, float dt);

 private:
  float mass_ = 1;
  bool useGravity_ = true;
  bool kinematic_ = false;
  float drag_ = 0;
  float bounciness_ = 0;
  glm::vec3 velocity_{0};
  glm::vec3 acceleration_{0};  // forces of this step, as acceleration
  std::optional<glm::vec3> target_;
  bool grounded_ = false;
};

}  // namespace engine
