// Builds a course out of generated paths with hand-made middle pieces between them:
// amountOfPathsToGenerate path holders (children "Path Holder 0", "Path Holder 1", ...), each
// generating its own path; the first starts at this object's position along world +Z; after
// each holder but the last a middle piece chosen at random from `middleParts` is placed at
// the holder's end point, turned with the path's end direction; the next holder starts at
// that piece's end anchor (MiddlePartAnchors), turned like it. A course of m holders has
// m - 1 middle pieces; arrangedPathPieces lists all 2m - 1 in course order.
//
// Holders are new empty objects with a generator of default settings, unless
// `pathHolderTemplate` is set: then each holder is a copy of that template (renamed), and the
// copy's generator, with the template's settings, generates its path. Zig-zag holders, which
// have no end queries of their own, are chained at the measured end of their path.
//
// GenerateMultiPath() rebuilds the whole course: the previous one is taken out of the scene
// at once (deactivated now, destroyed at the end of the frame) before the new one is built.
// Nothing in the template calls it; a tool or the scene does.
#pragma once

#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"

class MultiplePathGenerator : public engine::Component {
 public:
  int amountOfPathsToGenerate = 3;  // at least 2
  std::vector<engine::Handle<engine::GameObject>> middleParts;  // at least one
  bool useZigZagPath = false;
  engine::Handle<engine::GameObject> startPreFab;
  engine::Handle<engine::GameObject> finishPreFab;
  engine::Handle<engine::GameObject> pathHolderTemplate;  // optional

  void GenerateMultiPath();

  const std::vector<engine::Handle<engine::GameObject>>& PathHolders() const { return pathHolders; }
  const std::vector<engine::Handle<engine::GameObject>>& ArrangedPathPieces() const { return arrangedPathPieces; }

 private:
  void ClearPath();
  void GenerateCurvedPaths();
  void ArrangePath();
  engine::GameObject& GetRandomMiddlePart();
  engine::GameObject& SpawnedMiddlePart(const glm::vec3& position, const glm::quat& rotation);
  // The end point and direction of a holder's path (see the header comment).
  static void HolderEnd(engine::GameObject& holder, glm::vec3& position, glm::quat& rotation);
  static void PlaceAtEndAnchorOf(engine::GameObject& piece, engine::GameObject& holder);

  std::vector<engine::Handle<engine::GameObject>> pathHolders;
  std::vector<engine::Handle<engine::GameObject>> arrangedPathPieces;
};
