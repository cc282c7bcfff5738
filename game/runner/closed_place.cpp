#include "game/runner/closed_place.h"

#include "engine/core/game_object.h"
#include "engine/tween/tween_functions.h"

void ClosedPlace::OnCreate() { firstScale = GetTransform().LocalScale(); }

void ClosedPlace::PlayAnimation() {
  engine::KillTweens(Owner());
  GetTransform().SetLocalScale(glm::vec3(0));
  engine::TweenScale(GetTransform(), firstScale, 0.5f).SetEase(engine::Ease::OutBack);
}
