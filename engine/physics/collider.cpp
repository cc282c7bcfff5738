/*
 * Ties a collider to the physics world: enabling registers it, disabling removes it, and changes
 * of shape or trigger flag are reported in between. A proxyId_ of zero or more is taken as the
 * sign of registration; without it the reports are skipped.
 */
#include "engine/physics/collider.h"

#include <glm/geometric.hpp>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace engine {

void Collider::SetTrigger(bool trigger) {
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  if (proxyId_ >= 0) PhysicsWorld::Of(GetWorld()).FlagsChanged(*this);
}

RigidBody* Collider::AttachedBody() const { return Owner().GetComponentInParent<RigidBody>(); }

bool Collider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) {
  const float len = glm::length(ray.direction);
  // Written as a negated comparison so that a NaN length is rejected along with zero.
  if (!(len > 0)) return false;
  bounds_ = UpdateWorldShape(GetTransform().LocalToWorld());
  // The shape was just recomputed outside the physics world's own refresh, so a registered
  // collider has to report it.
  if (proxyId_ >= 0) PhysicsWorld::Of(GetWorld()).ShapeChanged(*this);
  if (!RaycastWorld(ray.origin, ray.direction / len, maxDistance, hit)) return false;
  hit.collider = this;
  hit.object = &Owner();
  return true;
}

void Collider::GatherPieces(const Aabb& region, std::vector<ConvexShape>& out) const {
  if (const ConvexShape* c = Convex()) out.push_back(*c);
}

void Collider::OnEnable() { PhysicsWorld::Of(GetWorld()).Register(*this); }

void Collider::OnDisable() {
  if (proxyId_ >= 0) PhysicsWorld::Of(GetWorld()).Unregister(*this);
}

void Collider::ShapeChanged() {
  if (proxyId_ >= 0) PhysicsWorld::Of(GetWorld()).ShapeChanged(*this);
}

}  // namespace engine
