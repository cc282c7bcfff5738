/*
 * Restarts the pulse from scale 1, so quick repeated calls can't build on a half-grown size.
 */
#include "game/core/button_pulse.h"

#include "engine/core/game_object.h"
#include "engine/tween/tween_functions.h"

void ButtonPulse(engine::Transform& target) {
  engine::KillTweens(target.Owner());
  target.SetLocalScale(glm::vec3(1));
  engine::TweenScale(target, glm::vec3(1.2f), 0.2f).SetEase(engine::Ease::OutSine).SetLoops(2, engine::LoopType::Yoyo);
}
