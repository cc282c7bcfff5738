#include "game/board/element.h"

#include "engine/core/engine_error.h"
#include "engine/core/log.h"
#include "engine/core/settings_store.h"
#include "engine/tween/tween_functions.h"
#include "game/board/grid.h"
#include "game/board/grid_box.h"
#include "game/core/item_level.h"
#include "game/core/model_list.h"

using engine::Ease;
namespace Wait = engine::Wait;

void Element::OnCreate() { firstScale = GetTransform().LocalScale(); }

void Element::OnFirstFrame() {
  currentPosition = GetTransform().Position();
  Grid& board = *mGrid;
  board.GetGrid(gridNumber, gridNumber);
  if (!board.RestoredCellHoldsItem(gridNumber, itemLevel)) {
    if (!ItemLevel::IsValid(itemLevel)) itemLevel = 0;  // never index a model that does not exist
    return;  // the cell keeps the empty state the scene gave it
  }
  ShowOnly(visuals, itemLevel, "visuals");
  grid->elementLevel = itemLevel;
  grid->isEmpty = false;  // restoring writes nothing
}

void Element::PlayAnimation() {
  engine::Transform& model = engine::At(visuals, static_cast<std::size_t>(itemLevel), "visuals")->GetTransform();
  engine::KillTweens(model);
  model.SetLocalScale(glm::vec3(0));
  engine::TweenScale(model, glm::vec3(1), 0.5f).SetEase(Ease::OutBack);
}

void Element::Publish() {
  ++received_;
  grid->elementLevel = itemLevel;
  mGrid->SetGrid(itemLevel, gridNumber);
}

void Element::CheckItemLevel() {
  Publish();
  CheckVisual();
}

void Element::CheckAnimatedItemLevel() {
  Publish();
  CheckAnimatedVisual();
}

void Element::CheckVisual() { StartRoutine("SelectVisual", SelectVisual()); }

void Element::CheckAnimatedVisual() { StartRoutine("SelectAnimatedVisual", SelectAnimatedVisual()); }

void Element::UpgradeLevel() {
  ++received_;
  ++itemLevel;
  mGrid->SetGrid(itemLevel, gridNumber);
}

void Element::OnMerge() { StartRoutine("ReplaceRoutine", ReplaceRoutine()); }

void Element::ThrashBehavior() { StartRoutine("ThrashAnim", ThrashAnim()); }

void Element::ReturnPos() { engine::TweenMove(GetTransform(), currentPosition, 0.3f); }

engine::Routine Element::SelectVisual() {
  co_await Wait::Seconds(0.3);
  ShowOnly(visuals, itemLevel, "visuals");  // the level current when the wait ends
}

engine::Routine Element::SelectAnimatedVisual() {
  co_await Wait::Seconds(0.3);
  ShowOnly(visuals, itemLevel, "visuals");
  PlayAnimation();
}

engine::Routine Element::ThrashAnim() {
  engine::TweenScale(GetTransform(), glm::vec3(0), 0.3f);
  co_await Wait::Seconds(0.3);
  engine::TweenScale(GetTransform(), glm::vec3(1), 0.15f);
}

engine::Routine Element::ReplaceRoutine() {
  leaving_ = true;
  struct EndLeaving {
    bool& leaving;
    ~EndLeaving() { leaving = false; }  // also when the routine is stopped or replaced
  } endLeaving{leaving_};
  const uint32_t receivedBefore = received_;
  co_await Wait::Seconds(0.3);
  HideAll(visuals);
  engine::TweenScale(GetTransform(), glm::vec3(1), 0.1f);
  ReturnPos();
  // A cell refilled during the wait (a purchase, a drop, a merge) holds a newer item whose
  // level is already saved: clearing it would turn the new item into nothing.
  if (received_ == receivedBefore) mGrid->SetGrid(0, gridNumber);
}
