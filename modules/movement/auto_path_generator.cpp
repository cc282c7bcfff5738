/*
 * Builds a random forward path and hands it to the path component and the road mesh on the same
 * object. GeneratePath first makes sure of the companion components, then replaces the path, and
 * only then sets up and rebuilds the mesh, so the mesh follows the new path with the new width and
 * tiling.
 */
#include "modules/movement/auto_path_generator.h"

#include "engine/core/random.h"
#include "modules/movement/start_finish_objects.h"

void AutoPathGenerator::GeneratePath() {
  EnsureCompanions(Owner());
  engine::RoadMeshBuilder& builder = *Owner().GetComponent<engine::RoadMeshBuilder>();
  InitializePath();
  builder.flattenSurface = true;
  builder.textureTiling = pathLength;
  builder.roadWidth = roadWidth;
  builder.Rebuild();
}

void AutoPathGenerator::InitializePath() {
  pathComponent = Owner().GetComponent<engine::PathComponent>();
  lastPoints_ = GeneratePoints();
  pathComponent->SetBezierPath(engine::BezierPath(lastPoints_));
  engine::BezierPath& bezier = pathComponent->GetBezierPath();
  bezier.SetGlobalNormalsAngle(90);
  bezier.SetControlSpacing(0.3f);
  RemovePreviousStartAndFinish();
  if (useStartAndFinish) {
    SpawnStart();
    SpawnFinish();
    // Tested because the spawns may leave the handles empty, as the empty ones of this class do.
    if (previousStartPrefab && previousFinishPrefab) AdjustRotations();
  }
}

std::vector<glm::vec3> AutoPathGenerator::GeneratePoints() {
  const int n = amountOfPoints;
  std::vector<glm::vec3> points(static_cast<std::size_t>(n < 0 ? 0 : n), glm::vec3(0));
  // A pathLength of 20 with 5 points gives a step of 5, so z runs 0, 5, 10, 15, 20. The first
  // point is skipped by the loop and stays at zero.
  const float step = pathLength / static_cast<float>(n - 1);
  for (int i = 1; i < n; ++i) {
    const float x = engine::Random::Range(-xRandomness, xRandomness);
    const float y = engine::Random::Range(-yRandomness, yRandomness);
    points[i] = glm::vec3(x, y, step * static_cast<float>(i));
  }
  return points;
}

void AutoPathGenerator::RemovePreviousStartAndFinish() {
  StartFinishObjects::RemovePair(previousStartPrefab, previousFinishPrefab);
}

void AutoPathGenerator::UpdateStartAndFinish() {
  if (!previousStartPrefab || !previousFinishPrefab || !pathComponent) return;
  StartFinishObjects::PlaceOnPath(*pathComponent, previousStartPrefab.Get(), previousFinishPrefab.Get());
}

void AutoPathGenerator::AdjustRotations() {
  StartFinishObjects::Level(previousStartPrefab.Get(), previousFinishPrefab.Get());
}
