// One item on the board: the permanent object of a cell, shown at the model of its level,
// re-levelled in place and flown about by tweens; never created or destroyed in play.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/anim/particle_effect.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "game/board/element_type.h"

class Grid;
class GridBox;

class Element : public engine::Component {
 public:
  float moveTime = 0;
  ElementType elementType = ElementType::Clothes;
  int itemID = 0;
  int itemLevel = 0;
  engine::Handle<GridBox> grid;
  std::vector<engine::Handle<engine::GameObject>> visuals;  // index = level, 16 models
  std::vector<engine::Handle<engine::GameObject>> shoes;
  engine::Handle<engine::ParticleEffect> windParticle;
  glm::vec3 currentPosition{0};
  glm::vec3 firstScale{1};
  int gridNumber = 0;
  engine::Handle<Grid> mGrid;

  void PlayAnimation();
  void CheckItemLevel();
  void CheckAnimatedItemLevel();
  void CheckVisual();
  void CheckAnimatedVisual();
  void UpgradeLevel();
  void OnMerge();
  void ThrashBehavior();
  void ReturnPos();

  // Leaving: from OnMerge until its replace routine has hidden it (or was stopped). A leaving
  // item already belongs to nowhere, its level handed on, so it must not be picked up again.
  bool IsLeaving() const { return leaving_; }

  void OnCreate() override;
  // The restore: home position, saved level, shown model.
  void OnFirstFrame() override;

 private:
  engine::Routine SelectVisual();
  engine::Routine SelectAnimatedVisual();
  engine::Routine ThrashAnim();
  engine::Routine ReplaceRoutine();
  void Publish();

  bool leaving_ = false;
  // Counts the levels this item's cell received (moves in, purchases, merges). The replace
  // routine clears the saved level only when its cell received nothing during its wait.
  uint32_t received_ = 0;
};
