// Generates a zig-zag of equal legs in the object's coordinates: from the origin, forward
// (+Z), then sideways (+X or -X at random), forward, sideways, ... through amountOfPoints
// corner points over a total of pathLenght, with every inner corner replaced by a circular
// arc of cornerBewelRadius in cornerBewelResolution steps sweeping cornerAngle degrees. With
// useY each leg also climbs or falls by up to yRandomness (the heights add up). The path is
// nearly straight between the arc points (control spacing 0.01) and sampled at 45 degrees.
// With useStartAndFinish it places copies of the start and finish templates at both ends.
//
// Its object carries a path component and a road-mesh builder (added when missing); the
// road follows the new path by itself (see engine::RoadMeshBuilder).
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"

class AutoZigZagPathGenerator : public engine::Component {
 public:
  float pathLenght = 100;
  int amountOfPoints = 5;  // at least 2
  float roadWidth = 3;
  float cornerAngle = 90;
  bool useY = false;
  float yRandomness = 0;
  int cornerBewelResolution = 10;
  float cornerBewelRadius = 5;
  engine::Handle<engine::GameObject> startPrefab;
  engine::Handle<engine::GameObject> finishPrefab;
  bool useStartAndFinish = false;

  void GeneratePath();
  void RemovePreviousStartAndFinish();
  void UpdateStartAndFinish();

  // The corner points and the final list of the last generation, in the object's
  // coordinates.
  const std::vector<glm::vec3>& LastCorners() const { return lastCorners_; }
  const std::vector<glm::vec3>& BeweledPathPoints() const { return beweledPathPoints; }
  engine::GameObject* PlacedStart() const { return previousStartPrefab.Get(); }
  engine::GameObject* PlacedFinish() const { return previousFinishPrefab.Get(); }

  void OnCreate() override;

  // The arc that replaces `corner` between its neighbours: N + 1 points (N =
  // cornerBewelResolution); all at the origin when the legs match none of the eight turns.
  std::vector<glm::vec3> GenerateBewelPoints(const glm::vec3& prevCorner, const glm::vec3& corner,
                                             const glm::vec3& nextCorner) const;

 private:
  void InitializePath();
  std::vector<glm::vec3> GeneratePoints();
  std::vector<glm::vec3>& PathPointsWithBewel(const std::vector<glm::vec3>& points);
  void AdjustRotations();

  engine::Handle<engine::GameObject> previousStartPrefab;
  engine::Handle<engine::GameObject> previousFinishPrefab;
  std::vector<glm::vec3> beweledPathPoints;
  std::vector<glm::vec3> lastCorners_;
};
