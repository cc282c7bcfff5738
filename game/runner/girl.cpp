/*
 * Starts one endless tween towards an absolute height: from y 2 with target 0.5 it swings between
 * 2 and 2.5.
 */
#include "game/runner/girl.h"

#include "engine/core/transform.h"
#include "engine/tween/tween_functions.h"

void Girl::OnCreate() {
  engine::Transform& transform = GetTransform();
  firstPos = transform.LocalPosition();
  engine::TweenLocalMoveY(transform, firstPos.y + target, duration).SetEase(ease).SetLoops(-1, engine::LoopType::Yoyo);
}
