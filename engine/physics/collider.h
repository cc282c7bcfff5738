// Base of every collision shape on a scene object (box, sphere, capsule, mesh, and the
// character mover's capsule). A collider takes part in physics while it is enabled and its
// object is active in the hierarchy: only then can ray picks hit it, can it touch trigger
// volumes, and can movers and bodies collide with it. Its layer is its object's layer.
//
// A trigger collider (SetTrigger(true)) is a volume: movers and bodies pass through it, and
// whenever a collider and a trigger start overlapping, both objects' components get
// OnTriggerEnter(other) during the physics step (OnTriggerExit when they stop). Ray picks hit
// triggers unless the pick says QueryTriggers::Ignore.
//
// Poses are read from the object's transform: the physics world re-reads them before every
// query and physics step, so a collider is always found where its transform puts it.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/core/component.h"
#include "engine/physics/aabb.h"
#include "engine/physics/convex_shape.h"
#include "engine/physics/ray.h"
#include "engine/physics/raycast_hit.h"

namespace engine {

class PhysicsWorld;
class RigidBody;

class Collider : public Component {
 public:
  Collider() = default;
  // A copy (template copying) takes the shape and flags, not the registration.
  Collider(const Collider& other) : Component(other), isTrigger_(other.isTrigger_) {}

  bool IsTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger);

  // World bounds of the shape at the pose last read (see the header comment).
  const Aabb& Bounds() const { return bounds_; }
  // The body that moves this collider: a RigidBody on its object or nearest ancestor, or null.
  RigidBody* AttachedBody() const;

  // Pick against this collider alone at its current pose, ignoring layers, the trigger flag
  // and whether it is enabled. `ray.direction` need not be unit length.
  bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit);

  void OnEnable() override;
  void OnDisable() override;

  // --- used by the physics world ---
  // Recomputes the world-space shape for `localToWorld`; returns its bounds.
  virtual Aabb UpdateWorldShape(const glm::mat4& localToWorld) = 0;
  // First entry of the ray (unit `dir`) into the world shape within maxDistance.
  virtual bool RaycastWorld(const glm::vec3& origin, const glm::vec3& dir, float maxDistance,
                            RaycastHit& hit) const = 0;
  // The world shape as one convex piece, or null for a mesh; either way the same for the
  // collider's whole life (the physics world keeps the address).
  virtual const ConvexShape* Convex() const { return nullptr; }
  // Convex pieces of the world shape that may touch `region` (a mesh's triangles there).
  virtual void GatherPieces(const Aabb& region, std::vector<ConvexShape>& out) const;
  int ProxyId() const { return proxyId_; }

 protected:
  // A shape field changed: the physics world recomputes the shape before its next use.
  void ShapeChanged();

 private:
  friend class PhysicsWorld;
  bool isTrigger_ = false;
  int proxyId_ = -1;
  Aabb bounds_;
};

}  // namespace engine
