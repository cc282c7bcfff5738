/*
 * Answers where a generated path begins and ends by sampling its path component, so pathComponent
 * must be set before any of these queries runs. The companion step adds only what is missing, so
 * repeated calls create no duplicates.
 */
#include "modules/movement/path_generator_base.h"

glm::vec3 PathGeneratorBase::GetStartPoint() { return pathComponent->GetPointAtDistance(0, engine::EndOfPath::Stop); }

glm::quat PathGeneratorBase::GetStartRotation() {
  return pathComponent->GetRotationAtDistance(0, engine::EndOfPath::Stop);
}

glm::vec3 PathGeneratorBase::GetEndPoint() {
  return pathComponent->GetPointAtDistance(pathLength, engine::EndOfPath::Stop);
}

glm::quat PathGeneratorBase::GetEndRotation() {
  return pathComponent->GetRotationAtDistance(pathLength, engine::EndOfPath::Stop);
}

void PathGeneratorBase::EnsureCompanions(engine::GameObject& object) {
  if (!object.GetComponent<engine::PathComponent>()) object.AddComponent<engine::PathComponent>();
  if (!object.GetComponent<engine::RoadMeshBuilder>()) object.AddComponent<engine::RoadMeshBuilder>();
}
