/*
 * Moves an upright capsule through solid colliders in small steps, pushing it out of the deepest
 * contact and removing the blocked part of the remaining motion. Move works on a local copy of the
 * capsule and writes the transform once, then derives the grounded state and velocity from the
 * final offset. world_ is separate: UpdateWorldShape fills it for ray tests and Convex.
 */
#include "engine/physics/character_mover.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/shape_raycast.h"

namespace engine {

void CharacterMover::SetCenter(const glm::vec3& center) {
  center_ = center;
  ShapeChanged();
}

void CharacterMover::SetRadius(float radius) {
  radius_ = std::abs(radius);
  ShapeChanged();
}

void CharacterMover::SetHeight(float height) {
  height_ = std::abs(height);
  ShapeChanged();
}

Aabb CharacterMover::UpdateWorldShape(const glm::mat4& m) {
  world_ = CapsuleCollider::WorldCapsule(m, center_, radius_, height_, 1);
  return world_.Bounds();
}

bool CharacterMover::RaycastWorld(const glm::vec3& origin, const glm::vec3& dir, float maxDistance,
                                  RaycastHit& hit) const {
  ShapeRaycast::Hit h;
  if (!ShapeRaycast::Capsule(origin, dir, maxDistance, world_.p[0], world_.p[1], world_.radius, h)) return false;
  hit.distance = h.distance;
  hit.point = origin + dir * h.distance;
  hit.normal = h.normal;
  return true;
}

uint32_t CharacterMover::Move(const glm::vec3& motion) {
  PhysicsWorld& physics = PhysicsWorld::Of(GetWorld());
  physics.RefreshForQuery();
  Transform& transform = GetTransform();
  const glm::vec3 start = transform.Position();
  const ConvexShape base = CapsuleCollider::WorldCapsule(transform.LocalToWorld(), center_, radius_, height_, 1);
  const LayerMask mask = physics.CollisionMask(Owner().Layer());
  const float groundCos = std::cos(glm::radians(maxSlope_));
  // Without the first test the capsule would push away from itself. Colliders of non-kinematic
  // bodies are passed over, so those bodies do not block the mover.
  auto skip = [&](const Collider& other) {
    if (&other == this || other.GetTransform().IsChildOf(transform)) return true;
    const RigidBody* b = physics.BodyOf(other);
    return b && !b->IsKinematic();
  };
  auto at = [&](const glm::vec3& offset) {
    ConvexShape s = base;
    s.p[0] += offset;
    s.p[1] += offset;
    return s;
  };

  flags_ = None;
  // Substeps of at most half the radius keep the capsule's core out of thin colliders.
  const float stepLength = std::max(base.radius * 0.5f, 1e-3f);
  // With radius 0.5 a step is 0.25, so a motion of length 1 takes 4 steps. The minimum of 1 keeps
  // the division valid and still resolves contacts when motion is zero; at the cap of 256 the
  // steps grow longer instead.
  const int count = std::clamp(static_cast<int>(std::ceil(glm::length(motion) / stepLength)), 1, 256);
  glm::vec3 step = motion / static_cast<float>(count);
  glm::vec3 offset(0);
  std::vector<PhysicsWorld::SolidContact> contacts;
  for (int i = 0; i < count; ++i) {
    offset += step;
    // Leaving one surface can press the capsule into another, as in a corner, so contacts are
    // gathered afresh after a push.
    for (int iteration = 0; iteration < 4; ++iteration) {
      contacts.clear();
      physics.SolidContacts(at(offset), mask, 0, skip, contacts);
      const PhysicsWorld::SolidContact* deepest = nullptr;
      for (const auto& c : contacts)
        if (c.contact.depth > 1e-6f && (!deepest || c.contact.depth > deepest->contact.depth)) deepest = &c;
      if (!deepest) break;
      const glm::vec3 n = deepest->contact.normal;
      offset += n * deepest->contact.depth;
      // At the default 45 degrees groundCos is about 0.707: a normal with y 0.8 is ground, -0.8
      // ceiling, 0.3 wall. Flags add up over the whole move.
      if (n.y >= groundCos) flags_ |= Ground;
      else if (n.y <= -groundCos) flags_ |= Ceiling;
      else flags_ |= Wall;
      // Slide: the rest of the motion loses its component into the surface.
      const float into = glm::dot(step, n);
      // A step of (0.2, -0.1, 0) on a floor with normal (0, 1, 0) becomes (0.2, 0, 0), and later
      // substeps keep that reduced step.
      if (into < 0) step -= into * n;
    }
  }
  transform.SetPosition(start + offset);

  grounded_ = (flags_ & Ground) != 0;
  // A capsule resting just above the floor has no penetration to set Ground, so a second query
  // accepts walkable surfaces within groundDistance_. It changes grounded_ but not flags_.
  if (!grounded_) {
    contacts.clear();
    physics.SolidContacts(at(offset), mask, groundDistance_, skip, contacts);
    for (const auto& c : contacts)
      if (c.contact.normal.y >= groundCos) grounded_ = true;
  }
  const float dt = Time::DeltaTime();
  velocity_ = dt > 0 ? offset / dt : glm::vec3(0);
  return flags_;
}

}  // namespace engine
