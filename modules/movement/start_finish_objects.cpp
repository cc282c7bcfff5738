/*
 * Treats the start and finish objects as a pair: removal and placement need both, while levelling
 * accepts either one alone. Placement copies position and rotation from the path and levels last,
 * because setting the rotation afterwards would bring back any roll the path has.
 */
#include "modules/movement/start_finish_objects.h"

#include "engine/core/transform.h"
#include "engine/core/world.h"

void StartFinishObjects::RemovePair(engine::Handle<engine::GameObject>& start,
                                    engine::Handle<engine::GameObject>& finish) {
  if (!start || !finish) return;
  for (engine::GameObject* o : {start.Get(), finish.Get()}) {
    // Out of the scene at once: no lookup, pick or draw finds it in the rest of this frame.
    o->SetActive(false);
    o->GetWorld().Destroy(*o);
  }
  // These are the caller's own handles, so clearing them makes a repeated call return at the first
  // check.
  start.Reset();
  finish.Reset();
}

void StartFinishObjects::PlaceOnPath(const engine::PathComponent& path, engine::GameObject* start,
                                     engine::GameObject* finish) {
  if (!start || !finish) return;
  const float length = path.Length();
  start->GetTransform().SetPosition(path.GetPointAtDistance(0));
  start->GetTransform().SetRotation(path.GetRotationAtDistance(0));
  finish->GetTransform().SetPosition(path.GetPointAtDistance(length));
  finish->GetTransform().SetRotation(path.GetRotationAtDistance(length));
  Level(start, finish);
}

void StartFinishObjects::Level(engine::GameObject* start, engine::GameObject* finish) {
  for (engine::GameObject* o : {finish, start}) {
    if (!o) continue;
    const glm::vec3 e = o->GetTransform().EulerAngles();
    // Angles of (10, 90, 25) become (10, 90, 0).
    o->GetTransform().SetEulerAngles({e.x, e.y, 0});
  }
}
