/*
 * Casts one ray per frame and hands the path it finds to the PathFollower above, which ignores a
 * path it already follows.
 */
#include "modules/movement/path_detector.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"

void PathDetector::OnCreate() { _path = Owner().GetComponentInParent<PathFollower>(); }

void PathDetector::OnTick() {
  // Repeats the lookup while the handle is empty, in case the follower was added later.
  if (!_path) _path = Owner().GetComponentInParent<PathFollower>();
  const engine::Transform& t = GetTransform();
  const glm::vec3 origin = t.Position() + t.Forward();
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(origin, glm::vec3(0, -1, 0), hit)) return;
  if (engine::PathComponent* path = engine::PathComponent::FindOn(hit.collider->Owner())) _path->UpdatePath(path);
}
