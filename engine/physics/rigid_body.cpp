/*
 * Integrates a body's velocity and moves it through the world in short substeps. Push only adds to
 * acceleration_ or velocity_; Step spends acceleration_ once and clears it, copies the body's
 * convex shapes, then advances and corrects one offset shared by all of them. The transform is
 * written at most once per step, after the corrections are done.
 */
#include "engine/physics/rigid_body.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "engine/core/engine_error.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

namespace engine {
namespace {
ConvexShape Translated(ConvexShape s, const glm::vec3& offset) {
  const int points = s.kind == ConvexShape::Kind::Segment ? 2 : (s.kind == ConvexShape::Kind::Triangle ? 3 : 1);
  for (int i = 0; i < points; ++i) s.p[i] += offset;
  return s;
}
// A result of 0, for a shape without thickness, makes Step use its shortest substep length of
// 1e-3.
float SmallestSize(const ConvexShape& s) {
  if (s.radius > 0) return s.radius;
  if (s.kind == ConvexShape::Kind::Box) return std::min({s.half.x, s.half.y, s.half.z});
  return 0;
}
}  // namespace

void RigidBody::SetMass(float mass) {
  if (!(mass > 0)) throw EngineError("rigid body mass must be positive");
  mass_ = mass;
}

void RigidBody::Push(const glm::vec3& force, PushMode mode) {
  switch (mode) {
    case PushMode::Force:
      acceleration_ += force / mass_;
      break;
    case PushMode::Acceleration:
      acceleration_ += force;
      break;
    case PushMode::Impulse:
      velocity_ += force / mass_;
      break;
    case PushMode::InstantVelocity:
      velocity_ += force;
      break;
  }
}

void RigidBody::OnEnable() { PhysicsWorld::Of(GetWorld()).Register(*this); }

void RigidBody::OnDisable() {
  if (PhysicsWorld* physics = GetWorld().GetSystem<PhysicsWorld>()) physics->Unregister(*this);
}

void RigidBody::Step(PhysicsWorld& physics, float dt) {
  Transform& transform = GetTransform();
  if (kinematic_) {
    if (target_) {
      transform.SetPosition(*target_);
      target_.reset();
    }
    acceleration_ = glm::vec3(0);
    return;
  }
  if (followsGravity_) velocity_ += physics.Gravity() * dt;
  velocity_ += acceleration_ * dt;
  acceleration_ = glm::vec3(0);
  // This form keeps the factor above 0 and at most 1, so strong damping never reverses the
  // velocity: damping 2 with dt 0.5 gives 0.5.
  if (damping_ > 0) velocity_ *= 1 / (1 + damping_ * dt);
  glm::vec3 step = velocity_ * dt;

  struct Shape {
    ConvexShape shape;
    LayerMask mask;
  };
  std::vector<Shape> shapes;
  std::vector<Collider*> colliders;
  Owner().GetComponentsInChildren<Collider>(colliders);
  float smallest = std::numeric_limits<float>::max();
  for (Collider* c : colliders) {
    if (c->IsTrigger() || c->ProxyId() < 0 || physics.BodyOf(*c) != this) continue;
    const ConvexShape* convex = c->Convex();
    if (!convex) continue;
    shapes.push_back({*convex, physics.CollisionMask(c->Owner().Layer())});
    smallest = std::min(smallest, SmallestSize(*convex));
  }
  const glm::vec3 start = transform.Position();
  grounded_ = false;
  if (shapes.empty()) {
    transform.SetPosition(start + step);
    return;
  }
  // Substeps no longer than half the smallest shape size keep a shape from passing through
  // a thin wall within one step.
  const float stepLength = std::max(smallest * 0.5f, 1e-3f);
  // With a smallest size of 0.5 the substep length is 0.25, so a step of length 1 takes 4
  // substeps. The cap of 32 bounds the cost; past it the substeps grow longer.
  const int count = std::clamp(static_cast<int>(std::ceil(glm::length(step) / stepLength)), 1, 32);
  step /= static_cast<float>(count);
  // This also skips the body's own colliders, since the body is dynamic here.
  auto skip = [&](const Collider& other) {
    const RigidBody* b = physics.BodyOf(other);
    return b && !b->IsKinematic();
  };
  std::vector<PhysicsWorld::SolidContact> contacts;
  glm::vec3 offset(0);
  for (int i = 0; i < count; ++i) {
    offset += step;
    // Pushing out of one surface can push into another, as in a corner, so contacts are gathered
    // again after each correction, four times at most.
    for (int iteration = 0; iteration < 4; ++iteration) {
      contacts.clear();
      for (const Shape& s : shapes) physics.SolidContacts(Translated(s.shape, offset), s.mask, 0, skip, contacts);
      const PhysicsWorld::SolidContact* deepest = nullptr;
      for (const auto& c : contacts)
        if (c.contact.depth > 1e-6f && (!deepest || c.contact.depth > deepest->contact.depth)) deepest = &c;
      if (!deepest) break;
      const glm::vec3 n = deepest->contact.normal;
      offset += n * deepest->contact.depth;
      const float into = glm::dot(velocity_, n);
      // With into at -4 and restitution 0.5 this adds 6 along n, leaving a speed of 2 away from
      // the surface.
      if (into < 0) velocity_ -= (1 + restitution_) * into * n;
      // The remaining substeps slide along the surface; a bounce shows only from the next step on.
      const float stepInto = glm::dot(step, n);
      if (stepInto < 0) step -= stepInto * n;
      if (n.y > 0.7071f) grounded_ = true;
    }
  }
  transform.SetPosition(start + offset);
}

}  // namespace engine
