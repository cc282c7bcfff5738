// Generates a path that runs forward along the object's +Z for pathLength, through
// amountOfPoints evenly spaced points with random sideways (x) and vertical (y) offsets of
// at most xRandomness and yRandomness (the first point stays at the origin), smoothed with
// control spacing 0.3 and normals turned up, and rebuilds the road mesh along it at once.
// The start and finish feature places nothing in this generator.
#pragma once

#include <vector>

#include "modules/movement/path_generator_base.h"

class AutoPathGenerator : public PathGeneratorBase {
 public:
  int amountOfPoints = 5;  // at least 2
  float roadWidth = 3;
  float xRandomness = 0;
  float yRandomness = 0;
  bool useStartAndFinish = false;

  void GeneratePath() override;
  void SpawnStart() override {}
  void SpawnFinish() override {}
  void RemovePreviousStartAndFinish();
  void UpdateStartAndFinish();

  // The points of the last generation, in the object's coordinates.
  const std::vector<glm::vec3>& LastPoints() const { return lastPoints_; }

 private:
  void InitializePath();
  std::vector<glm::vec3> GeneratePoints();
  void AdjustRotations();

  engine::Handle<engine::GameObject> previousStartPrefab;
  engine::Handle<engine::GameObject> previousFinishPrefab;
  std::vector<glm::vec3> lastPoints_;
};
