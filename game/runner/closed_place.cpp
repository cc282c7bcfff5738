/*
 * Pops an object by setting its scale to zero and tweening it back to the recorded one.
 */
#include "game/runner/closed_place.h"

#include "engine/core/game_object.h"
#include "engine/tween/tween_functions.h"

void ClosedPlace::RecordFirstScale() {
  if (recorded_) return;
  recorded_ = true;
  firstScale = GetTransform().LocalScale();
}

void ClosedPlace::OnCreate() { RecordFirstScale(); }

void ClosedPlace::PlayAnimation() {
  RecordFirstScale();
  // A pop still in progress would otherwise keep writing the scale alongside the new one.
  engine::KillTweens(Owner());
  GetTransform().SetLocalScale(glm::vec3(0));
  engine::TweenScale(GetTransform(), firstScale, 0.5f).SetEase(engine::Ease::OutBack);
}
