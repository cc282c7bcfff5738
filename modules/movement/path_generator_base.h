// Base of the path generators that the multiple path generator chains: the nominal forward
// extent of the path, the start and finish templates, the path component it fills, and the
// start and end queries. Its object carries a path component and a road-mesh builder; they
// are added at creation (and by generation) when missing.
//
// The end queries are taken at distance pathLength, the nominal forward extent, not at the
// measured length: on a path with sideways or vertical offsets that point lies a little
// before the true end.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/path/path_component.h"
#include "engine/path/road_mesh_builder.h"

class PathGeneratorBase : public engine::Component {
 public:
  float pathLength = 100;
  engine::Handle<engine::GameObject> startPrefab;
  engine::Handle<engine::GameObject> finishPrefab;
  engine::Handle<engine::PathComponent> pathComponent;

  virtual void GeneratePath() = 0;
  virtual void SpawnStart() {}
  virtual void SpawnFinish() {}
  virtual glm::vec3 GetStartPoint();
  virtual glm::quat GetStartRotation();
  virtual glm::vec3 GetEndPoint();
  virtual glm::quat GetEndRotation();

  void OnCreate() override { EnsureCompanions(Owner()); }

  // The path component and road-mesh builder that a generator's object needs.
  static void EnsureCompanions(engine::GameObject& object);
};
