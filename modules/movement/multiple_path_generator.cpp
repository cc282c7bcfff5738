/*
 * Builds a course as a chain: the holders first generate their paths, then each piece is placed at
 * the end of the one before it. A holder's end is read only after the holder has been positioned,
 * and the next holder takes its pose from the middle piece's anchor, so placement has to run in
 * course order. The list of arranged pieces is also what the next rebuild uses to find and remove
 * the old course.
 */
#include "modules/movement/multiple_path_generator.h"

#include <string>

#include "engine/core/engine_error.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/path/path_component.h"
#include "modules/movement/auto_path_generator.h"
#include "modules/movement/auto_zig_zag_path_generator.h"
#include "modules/movement/middle_part_anchors.h"
#include "modules/movement/path_generator_base.h"

void MultiplePathGenerator::GenerateMultiPath() {
  ClearPath();
  ArrangePath();
}

void MultiplePathGenerator::ClearPath() {
  if (arrangedPathPieces.empty()) return;
  for (auto& piece : arrangedPathPieces) {
    // The list can outlast its objects, so a handle that yields null is skipped.
    if (engine::GameObject* o = piece.Get()) {
      o->SetActive(false);
      o->GetWorld().Destroy(*o);
    }
  }
  // Arranged holders are also in arrangedPathPieces, so the loop has already dealt with them.
  pathHolders.clear();
  arrangedPathPieces.clear();
}

void MultiplePathGenerator::GenerateCurvedPaths() {
  engine::World& world = Owner().GetWorld();
  for (int i = 0; i < amountOfPathsToGenerate; ++i) {
    const std::string name = "Path Holder " + std::to_string(i);
    engine::GameObject* holder;
    if (engine::GameObject* t = pathHolderTemplate.Get()) {
      holder = &world.Instantiate(*t, glm::vec3(0), glm::quat(1, 0, 0, 0));
      holder->SetName(name);
    } else {
      holder = &world.CreateObject(name);
    }
    holder->GetTransform().SetParent(&GetTransform(), true);
    // This flag alone picks the generator type; a template's settings count only if it carries the
    // matching generator.
    if (useZigZagPath) {
      auto* g = holder->GetComponent<AutoZigZagPathGenerator>();
      (g ? *g : holder->AddComponent<AutoZigZagPathGenerator>()).GeneratePath();
    } else {
      auto* g = holder->GetComponent<AutoPathGenerator>();
      (g ? *g : holder->AddComponent<AutoPathGenerator>()).GeneratePath();
    }
    pathHolders.emplace_back(holder);
  }
}

// A PathGeneratorBase answers for its own end; otherwise the path component is read at its full
// length, and a holder with neither throws.
void MultiplePathGenerator::HolderEnd(engine::GameObject& holder, glm::vec3& position, glm::quat& rotation) {
  if (auto* g = holder.GetComponent<PathGeneratorBase>()) {
    position = g->GetEndPoint();
    rotation = g->GetEndRotation();
    return;
  }
  const engine::PathComponent* path = holder.GetComponent<engine::PathComponent>();
  if (!path) throw engine::EngineError("path holder '" + holder.Name() + "' has no path");
  position = path->GetPointAtDistance(path->Length());
  rotation = path->GetRotationAtDistance(path->Length());
}

void MultiplePathGenerator::PlaceAtEndAnchorOf(engine::GameObject& piece, engine::GameObject& holder) {
  auto* anchors = piece.GetComponent<MiddlePartAnchors>();
  if (!anchors) throw engine::EngineError("middle part '" + piece.Name() + "' has no MiddlePartAnchors");
  const engine::Transform& e = *anchors->endAnchorTransform;
  holder.GetTransform().SetPosition(e.Position());
  holder.GetTransform().SetRotation(e.Rotation());
}

// With three holders the list becomes holder 0, part, holder 1, part, holder 2. No holders gives
// an empty course, and a single holder returns before the finish step.
void MultiplePathGenerator::ArrangePath() {
  GenerateCurvedPaths();
  const std::size_t m = pathHolders.size();
  if (m == 0) return;
  auto& A = arrangedPathPieces;

  engine::GameObject& first = *pathHolders[0];
  first.GetTransform().SetPosition(GetTransform().Position());
  // Zig-zag generators do not derive from PathGeneratorBase, so this step passes them by.
  if (auto* g = first.GetComponent<PathGeneratorBase>()) {
    g->startPrefab = startPreFab;
    g->SpawnStart();
  }
  A.emplace_back(first);
  if (m == 1) return;
  glm::vec3 end;
  glm::quat endRotation;
  // Must follow the move above, since the middle part is placed at the end read here.
  HolderEnd(first, end, endRotation);
  A.emplace_back(SpawnedMiddlePart(end, endRotation));

  for (std::size_t k = 1; k + 1 < m; ++k) {
    engine::GameObject& holder = *pathHolders[k];
    // The last entry is still the middle part at this point; adding the holder first would make
    // the anchor lookup hit the holder itself.
    PlaceAtEndAnchorOf(*A.back(), holder);
    A.emplace_back(holder);
    HolderEnd(holder, end, endRotation);
    A.emplace_back(SpawnedMiddlePart(end, endRotation));
  }

  engine::GameObject& last = *pathHolders[m - 1];
  PlaceAtEndAnchorOf(*A.back(), last);
  if (auto* g = last.GetComponent<PathGeneratorBase>()) {
    g->finishPrefab = finishPreFab;
    g->SpawnFinish();
  }
  A.emplace_back(last);
}

// Each draw is independent, so the same template may appear several times in one course.
engine::GameObject& MultiplePathGenerator::GetRandomMiddlePart() {
  if (middleParts.empty()) throw engine::EngineError("MultiplePathGenerator has no middle parts");
  const int index = engine::Random::Range(0, static_cast<int>(middleParts.size()));
  return *middleParts[static_cast<std::size_t>(index)];
}

engine::GameObject& MultiplePathGenerator::SpawnedMiddlePart(const glm::vec3& position, const glm::quat& rotation) {
  engine::GameObject& part = GetRandomMiddlePart();
  return Owner().GetWorld().Instantiate(part, position, rotation, &GetTransform());
}
