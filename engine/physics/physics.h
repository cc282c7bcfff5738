// Game-facing physics calls on the current world's PhysicsWorld: ray picks, overlap
// queries, gravity and the layer collision table. See physics_world.h for the contracts.
#pragma once

#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/layer_mask.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/query_triggers.h"
#include "engine/physics/ray.h"
#include "engine/physics/raycast_hit.h"

namespace engine {

// A forward declaration is enough, as only pointers to it appear below.
class Collider;

// Keeps no state of its own: each call fetches PhysicsWorld::Get() afresh and forwards its
// arguments unchanged, so calls follow a change of the current world.
class Physics {
 public:
  static constexpr float kInfinity = PhysicsWorld::kInfinity;

  // The default mask leaves out layer 1, while the overlap queries below default to every layer.
  // An object on layer 1 is therefore skipped here but can be found by SphereOverlaps unless the
  // caller passes a mask. Triggers are included by default in both kinds of query.
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                      LayerMask mask = LayerMask::DefaultPickLayers(), QueryTriggers triggers = QueryTriggers::Hit) {
    return PhysicsWorld::Get().Raycast(ray, hit, maxDistance, mask, triggers);
  }
  // The direction goes into the Ray as given; nothing is normalised at this level.
  static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                      float maxDistance = kInfinity, LayerMask mask = LayerMask::DefaultPickLayers(),
                      QueryTriggers triggers = QueryTriggers::Hit) {
    return PhysicsWorld::Get().Raycast(Ray{origin, direction}, hit, maxDistance, mask, triggers);
  }
  static std::vector<RaycastHit> RaycastAllHits(const Ray& ray, float maxDistance = kInfinity,
                                            LayerMask mask = LayerMask::DefaultPickLayers(),
                                            QueryTriggers triggers = QueryTriggers::Hit) {
    return PhysicsWorld::Get().RaycastAllHits(ray, maxDistance, mask, triggers);
  }
  static std::vector<Collider*> SphereOverlaps(const glm::vec3& center, float radius,
                                              LayerMask mask = LayerMask::Everything(),
                                              QueryTriggers triggers = QueryTriggers::Hit) {
    return PhysicsWorld::Get().SphereOverlaps(center, radius, mask, triggers);
  }
  // GLM's quaternion constructor takes w first, so the default is the identity and the box is
  // axis-aligned. A caller who wants to pass a mask has to give the rotation too.
  static std::vector<Collider*> BoxOverlaps(const glm::vec3& center, const glm::vec3& halfExtents,
                                           const glm::quat& rotation = glm::quat(1, 0, 0, 0),
                                           LayerMask mask = LayerMask::Everything(),
                                           QueryTriggers triggers = QueryTriggers::Hit) {
    return PhysicsWorld::Get().BoxOverlaps(center, halfExtents, rotation, mask, triggers);
  }

  // Returns a reference, so copy the value before SetGravity if the old one is to be restored
  // later.
  static const glm::vec3& Gravity() { return PhysicsWorld::Get().Gravity(); }
  static void SetGravity(const glm::vec3& g) { PhysicsWorld::Get().SetGravity(g); }
  // The layer numbers are not range-checked here before they are passed on.
  static void SetLayersCollide(int layerA, int layerB, bool collide) {
    PhysicsWorld::Get().SetLayersCollide(layerA, layerB, collide);
  }
  static bool LayersCollide(int layerA, int layerB) { return PhysicsWorld::Get().LayersCollide(layerA, layerB); }
  static void RefreshPoses() { PhysicsWorld::Get().RefreshPoses(); }
};

}  // namespace engine
