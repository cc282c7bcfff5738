// The start and finish objects a generator places at the ends of its path, shared by both
// generators: removing the previous pair, placing a pair on the path, and levelling them.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/path/path_component.h"

class StartFinishObjects {
 public:
  // Both present: both go at once (deactivated now, destroyed at the end of the frame). Only
  // one present: nothing happens.
  static void RemovePair(engine::Handle<engine::GameObject>& start, engine::Handle<engine::GameObject>& finish);
  // Start at distance 0, finish at the measured length (both clamped), then levelled. Only
  // when both are present.
  static void PlaceOnPath(const engine::PathComponent& path, engine::GameObject* start, engine::GameObject* finish);
  // Finish, then start: keep the pitch and yaw of the world orientation, roll 0. Absent ones
  // are skipped.
  static void Level(engine::GameObject* start, engine::GameObject* finish);
};
